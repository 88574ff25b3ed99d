// A writer process killed while it stores records: every record it reported as
// stored is in the data file byte for byte, the file stays readable, and the
// next writer goes on cleanly after a torn last line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ReportingChild.h"
#include "TempFolder.h"
#include "UtcTime.h"
#include "crash/RecordWriterLines.h"
#include "platform/PosixFileStore.h"
#include "storage/DataFiles.h"

namespace {

using RecordWriterLines::kInterval;
using RecordWriterLines::kStart;

// The record writer storing `count` records from `first`, each reported once stored.
std::vector<std::string> WriterArguments(const std::string& home, std::time_t first, long count) {
    return {home, std::to_string(first), std::to_string(count)};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CrashSafety, KilledWriterLosesNoReportedRecordAndTheNextOneStartsOnAFreshLine) {
    UseUtcZone();
    TempFolder home;
    std::time_t lastReported = -1;
    int reported = 0;
    {
        ReportingChild writer(RECORD_WRITER, WriterArguments(home.Path(), kStart, 20000));
        ASSERT_TRUE(writer.Started());
        while (reported < 300) {
            const std::time_t time = static_cast<std::time_t>(writer.NextReported());
            ASSERT_EQ(time, kStart + reported * kInterval) << "the writer ended early";
            lastReported = time;
            ++reported;
        }
        EXPECT_TRUE(WIFSIGNALED(writer.Kill()));
    }

    // Whole records in order, the reported ones first; at most the last one cut.
    const std::string file = home.File("Daten/03_2024.orb");
    const std::string bytes = ReadFile(file);
    std::size_t at = 0;
    std::time_t time = kStart;
    for (; at < bytes.size(); time += kInterval) {
        const std::string expected = RecordWriterLines::Line(time);
        if (bytes.compare(at, expected.size(), expected) != 0) break;
        at += expected.size();
    }
    const std::time_t lastWhole = time - kInterval;
    EXPECT_GE(lastWhole, lastReported) << "a reported record is missing";
    const std::string rest = bytes.substr(at);
    EXPECT_EQ(RecordWriterLines::Line(time).compare(0, rest.size(), rest), 0)
        << "only the record being written may be cut: " << rest;

    PosixFileStore store;
    DataFiles files(store);
    auto last = files.FindLastRecord(home.File("Daten"), ".orb", kStart);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->time, lastWhole);

    // A crash in the middle of the next record, as a power cut can leave it.
    const std::string torn = RecordWriterLines::Line(lastWhole + kInterval).substr(0, 40);
    if (rest.empty()) {
        ASSERT_TRUE(store.Append(file, torn, true));
    }
    last = files.FindLastRecord(home.File("Daten"), ".orb", kStart);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->time, lastWhole) << "the torn line is skipped";

    const std::time_t next = lastWhole + 2 * kInterval;
    {
        ReportingChild writer(RECORD_WRITER, WriterArguments(home.Path(), next, 1));
        ASSERT_TRUE(writer.Started());
        EXPECT_EQ(writer.NextReported(), next);
        EXPECT_EQ(writer.Wait(), 0);
    }
    const std::string after = ReadFile(file);
    const std::string cut = rest.empty() ? torn : rest;
    const std::string tail =
        cut + (cut.back() == '\r' ? "\n" : "\r\n") + RecordWriterLines::Line(next);
    ASSERT_GE(after.size(), tail.size());
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    EXPECT_EQ(after.substr(0, at), bytes.substr(0, at)) << "earlier records untouched";
    last = files.FindLastRecord(home.File("Daten"), ".orb", kStart);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->time, next);
}

}  // namespace
