#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "FakeFileStore.h"
#include "ManualClock.h"
#include "ManualEventQueue.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "UtcTime.h"
#include "model/ErrorLog.h"
#include "model/OutputList.h"
#include "platform/PosixFileStore.h"
#include "publish/CHttpUpload.h"
#include "publish/UploadOutbox.h"
#include "storage/RecordLine.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::time_t kStart = 1709251200;  // 1 March 2024, 00:00 UTC

// The entry of the record `i` minutes after kStart, as the upload queues it;
// all of the same length.
std::string Entry(int i) {
    return CHttpUpload::OutboxEntry(RecordLine::TimePrefix(kStart + i * 60) + "TE" +
                                    std::to_string(1000 + i) + ".0,\r\n");
}

class UploadOutboxTest : public ::testing::Test {
protected:
    UploadOutboxTest() {
        UseUtcZone();
        OutputList::Process().Clear();
    }

    std::unique_ptr<UploadOutbox> Open(UploadOutbox::Options options = {}) {
        return std::make_unique<UploadOutbox>(files, errorLog, queue, options);
    }
    // Takes the entries from the front until none waits, each delivered.
    static std::vector<std::string> Drain(UploadOutbox& outbox) {
        std::vector<std::string> texts;
        while (const auto front = outbox.Front()) {
            texts.push_back(front->text);
            EXPECT_TRUE(outbox.Remove(*front));
        }
        EXPECT_EQ(outbox.Waiting(), 0u);
        return texts;
    }
    static std::vector<std::string> Entries(int first, int count) {
        std::vector<std::string> texts;
        for (int i = first; i < first + count; ++i) texts.push_back(Entry(i));
        return texts;
    }
    std::vector<std::string> LogEntries() {
        std::string bytes = folder.Read("ErrLog.txt");
        std::vector<std::string> entries;
        for (std::size_t at = bytes.find("HTTP upload"); at != std::string::npos;
             at = bytes.find("HTTP upload", at + 1)) {
            entries.push_back(bytes.substr(at, bytes.find('\n', at) - at));
        }
        return entries;
    }

    TempFolder folder;
    ManualClock clock{kStart};
    ManualEventQueue events;
    ScriptedUi ui;
    ErrorLog errorLog{folder.File("ErrLog.txt"), clock, events, ui};
    FakeFileStore files;
    std::string queue = "/data/HttpUpload.queue";
};

TEST_F(UploadOutboxTest, EntriesLeaveInOrderAndARestartGoesOnAfterTheLastRemoved) {
    auto outbox = Open();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    EXPECT_EQ(files.syncs, 5) << "each entry is synced before Append returns";
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(outbox->Remove(*outbox->Front()));
    EXPECT_EQ(outbox->Waiting(), 3u);
    EXPECT_EQ(outbox->OldestTime(), kStart + 2 * 60);

    outbox = Open();
    EXPECT_EQ(outbox->Waiting(), 3u);
    EXPECT_EQ(Drain(*outbox), Entries(2, 3));
    EXPECT_EQ(files.Read(UploadOutbox::PositionPath(queue)).back(), '\n');
    EXPECT_EQ(Drain(*Open()), std::vector<std::string>{});
}

// A position file left from a longer queue (the queue emptied or replaced by
// hand, or only a torn line left): an entry queued from now on must not lie
// under it at the next start. The position chosen ends just where that entry will.
TEST_F(UploadOutboxTest, AStalePositionBeyondTheQueueSkipsNothingQueuedLater) {
    for (const std::string& left : {std::string(), std::string("41"), Entry(0) + "\n"}) {
        SCOPED_TRACE(left);
        files.files[queue] = left;
        const std::size_t fresh = left.empty() || left.back() == '\n' ? 0 : 1;
        files.files[UploadOutbox::PositionPath(queue)] =
            std::to_string(left.size() + fresh + Entry(1).size() + 1) + "\n";
        auto outbox = Open();
        // A whole entry still there is sent (again, maybe): twice beats never.
        EXPECT_EQ(Drain(*outbox), left.size() > 2 ? Entries(0, 1) : std::vector<std::string>{});
        ASSERT_TRUE(outbox->Append(Entry(1)));
        outbox = Open();
        EXPECT_EQ(Drain(*outbox), Entries(1, 1));
    }
}

TEST_F(UploadOutboxTest, TheEntryRebuildsTheRequestOfTheRecordByteForByte) {
    HttpUploadSettings settings;
    settings.ScriptPath = "http://db.example/in.php";
    settings.UserName = "anna b";
    settings.UserPassword = "p&s";
    const std::string record = "12:00:00,01.02.24,TE5.0,M\xfc 1%#,\r\n";
    const std::string entry = CHttpUpload::OutboxEntry(record);
    EXPECT_TRUE(UploadOutbox::IsEntry(entry));
    EXPECT_EQ(CHttpUpload::EntryUrl(settings, entry), CHttpUpload::RequestUrl(settings, record));
    EXPECT_EQ(UploadOutbox::RecordTime(entry), Utc(2024, 2, 1, 12, 0));
}

TEST_F(UploadOutboxTest, TornLastLineIsSkippedAndTheNextAppendStartsOnAFreshLine) {
    // What a power cut in the middle of the third append leaves.
    files.files[queue] = Entry(0) + "\n" + Entry(1) + "\n" + Entry(2).substr(0, 12);
    auto outbox = Open();
    EXPECT_EQ(outbox->Waiting(), 2u);
    ASSERT_TRUE(outbox->Append(Entry(3)));
    EXPECT_EQ(outbox->Waiting(), 3u);

    EXPECT_EQ(Drain(*Open()), (std::vector<std::string>{Entry(0), Entry(1), Entry(3)}));
}

TEST_F(UploadOutboxTest, AFullDiskIsReportedOnceAndLosesNothingQueued) {
    auto outbox = Open();
    ASSERT_TRUE(outbox->Append(Entry(0)));
    files.appendError = ENOSPC;
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(outbox->Append(Entry(i)));
    // A write the system could not cut back: the rest of it must not become an entry.
    files.appendError = 0;
    files.tornAfter = 10;
    EXPECT_FALSE(outbox->Append(Entry(4)));
    EXPECT_EQ(outbox->Waiting(), 1u);
    ASSERT_TRUE(outbox->Append(Entry(5)));

    EXPECT_THAT(LogEntries(), ElementsAre(HasSubstr("HttpUpload.queue couldn't be written: " +
                                                    FileSystem::SystemErrorText(ENOSPC))));
    EXPECT_EQ(OutputList::Process().Count(), 1u);
    EXPECT_EQ(Drain(*Open()), (std::vector<std::string>{Entry(0), Entry(5)}));

    // Working in between makes the next failure news again.
    files.appendError = EROFS;
    EXPECT_FALSE(outbox->Append(Entry(6)));
    EXPECT_EQ(LogEntries().size(), 2u);
}

TEST_F(UploadOutboxTest, OverflowDropsTheOldestAndReportsTheirTimeRangeOnce) {
    const std::uint64_t line = Entry(0).size() + 1;
    UploadOutbox::Options options;
    options.maxBytes = 40 * line;
    auto outbox = Open(options);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    EXPECT_TRUE(LogEntries().empty());

    // The 41st does not fit: a quarter of the bound goes at once.
    ASSERT_TRUE(outbox->Append(Entry(40)));
    const auto log = LogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("11 oldest upload(s) dropped, records from 00:00:00 01.03.24 "
                                  "to 00:10:00 01.03.24"));
    // Up to the bound again without another report.
    for (int i = 41; i < 51; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    EXPECT_EQ(LogEntries().size(), 1u);
    EXPECT_EQ(Drain(*Open(options)), Entries(11, 40));
}

TEST_F(UploadOutboxTest, AnEntryDroppedWhileBeingSentIsNotRemovedAgain) {
    UploadOutbox::Options options;
    options.maxBytes = 4 * (Entry(0).size() + 1);
    auto outbox = Open(options);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    const auto sending = outbox->Front();
    ASSERT_TRUE(outbox->Append(Entry(4)));  // drops 0 and 1
    ASSERT_TRUE(outbox->Remove(*sending));
    EXPECT_EQ(Drain(*outbox), Entries(2, 3));
}

TEST_F(UploadOutboxTest, RefusedEntriesGoToTheRejectedFileWithOneLogEntryPerRun) {
    auto outbox = Open();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    ASSERT_TRUE(outbox->Reject(*outbox->Front(), 404));
    ASSERT_TRUE(outbox->Reject(*outbox->Front(), 403));
    ASSERT_TRUE(outbox->Remove(*outbox->Front()));
    ASSERT_TRUE(outbox->Reject(*outbox->Front(), 400));

    EXPECT_EQ(files.Read("/data/HttpUpload.rejected"),
              Entry(0) + "\n" + Entry(1) + "\n" + Entry(3) + "\n");
    EXPECT_THAT(LogEntries(), ElementsAre(HasSubstr("status 404"), HasSubstr("status 400")));
    EXPECT_EQ(OutputList::Process().Count(), 3u) << "every refusal shows in the output window";
    EXPECT_EQ(outbox->Waiting(), 0u);

    // When the rejected file cannot take it, the entry stays.
    ASSERT_TRUE(outbox->Append(Entry(4)));
    files.appendError = ENOSPC;
    EXPECT_FALSE(outbox->Reject(*outbox->Front(), 404));
    EXPECT_EQ(outbox->Front()->text, Entry(4));
}

// The position file and the compacted queue file are replaced one after the
// other; a crash between the two, or a power cut that brings back an older
// position, must never skip an entry.
TEST_F(UploadOutboxTest, CompactionNeverSkipsAnEntryWhicheverFileACrashLeavesOlder) {
    UploadOutbox::Options options;
    options.compactAfter = 10 * (Entry(0).size() + 1);
    auto outbox = Open(options);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    const std::string uncompacted = files.Read(queue);
    const std::string position = UploadOutbox::PositionPath(queue);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(outbox->Remove(*outbox->Front()));
    const std::string positionBefore = files.Read(position);
    ASSERT_TRUE(outbox->Remove(*outbox->Front()));
    ASSERT_EQ(files.Read(queue)[0], '#') << "the sent part is cut off";
    EXPECT_EQ(files.Read(queue), "#" + std::to_string(options.compactAfter) + "\n" +
                                     uncompacted.substr(options.compactAfter));

    const struct {
        const char* name;
        std::string queueFile;
        std::string positionFile;
        int firstSent;
    } rows[] = {
        {"both new", files.Read(queue), files.Read(position), 10},
        {"position new, queue not yet compacted", uncompacted, files.Read(position), 10},
        {"position older than the compacted queue", files.Read(queue), positionBefore, 10},
        {"position lost", files.Read(queue), "", 10},
        {"queue file made anew", Entry(20) + "\n", files.Read(position), 20},
    };
    for (const auto& row : rows) {
        FakeFileStore disk;
        disk.files[queue] = row.queueFile;
        disk.files[position] = row.positionFile;
        UploadOutbox again(disk, errorLog, queue, options);
        const std::vector<std::string> expected =
            row.firstSent == 20 ? Entries(20, 1) : Entries(row.firstSent, 15 - row.firstSent);
        EXPECT_EQ(Drain(again), expected) << row.name;
    }
}

TEST_F(UploadOutboxTest, AFullDiskWhileRemovingCostsNoEntryAndNoRereadPerRemoval) {
    UploadOutbox::Options options;
    options.compactAfter = 5 * (Entry(0).size() + 1);
    auto outbox = Open(options);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(outbox->Append(Entry(i)));
    files.replaceError = ENOSPC;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(outbox->Remove(*outbox->Front()));
    EXPECT_THAT(LogEntries(), ElementsAre(HasSubstr("may be sent again after a restart")));
    std::size_t compactions = 0;
    for (const auto& call : files.replaces) compactions += call.path == queue ? 1 : 0;
    EXPECT_LE(compactions, 4u) << "a failed compaction waits for the next stretch";
    const auto restarted = Open(options);
    EXPECT_EQ(restarted->Waiting(), 30u) << "nothing was saved: all come again";
    EXPECT_EQ(restarted->Front()->text, Entry(0));

    files.replaceError = 0;
    EXPECT_EQ(Drain(*outbox), Entries(20, 10));
    EXPECT_EQ(Open(options)->Waiting(), 0u);
}

TEST_F(UploadOutboxTest, AHugeBacklogOnDiskIsReadAChunkAtATime) {
    // Several read chunks, the line ends falling anywhere in them.
    std::string backlog;
    for (int i = 0; i < 5000; ++i) backlog += Entry(i) + "\n";
    const std::string path = folder.Write("HttpUpload.queue", backlog);
    PosixFileStore disk;
    UploadOutbox::Options options;
    options.compactAfter = 4096;
    UploadOutbox outbox(disk, errorLog, path, options);
    EXPECT_EQ(outbox.Waiting(), 5000u);
    ASSERT_TRUE(outbox.Append(Entry(5000)));
    EXPECT_EQ(Drain(outbox), Entries(0, 5001));
    EXPECT_LT(*disk.Size(path), options.compactAfter + 64) << "the sent part is cut off";
    ASSERT_TRUE(outbox.Append(Entry(5001)));
    UploadOutbox again(disk, errorLog, path, options);
    EXPECT_EQ(Drain(again), Entries(5001, 1));
}

TEST_F(UploadOutboxTest, LinesThatAreNoEntryAreSkipped) {
    files.files[queue] = Entry(0) + "\n\n" + "with blank\n" + std::string(70000, 'x') + "\n" +
                         "#comment\n" + Entry(1) + "\n";
    auto outbox = Open();
    EXPECT_EQ(outbox->Waiting(), 2u);
    EXPECT_EQ(Drain(*outbox), Entries(0, 2));
    for (const char* bad : {"", "a b", "a\nb", "#x", "\x80"}) EXPECT_FALSE(outbox->Append(bad));
}

}  // namespace
