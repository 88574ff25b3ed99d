// A process killed while it queues and sends uploads: after a restart every
// upload it had queued reaches the script, in order, and only the one that was
// on its way at the kill may arrive twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "ManualClock.h"
#include "ManualEventQueue.h"
#include "ReportingChild.h"
#include "ScopedEnvironment.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "UtcTime.h"
#include "crash/OutboxWriterLines.h"
#include "model/ErrorLog.h"
#include "platform/CurlWebSession.h"
#include "platform/PosixFileStore.h"
#include "publish/CHttpUpload.h"
#include "publish/CWebAccess.h"
#include "publish/OutboxSender.h"
#include "publish/UploadOutbox.h"

namespace {

using namespace std::chrono_literals;
using OutboxWriterLines::Entry;

// The outbox writer queuing `count` entries for `url`, each reported once queued.
std::vector<std::string> WriterArguments(const std::string& queue, const std::string& url,
                                         long count) {
    return {queue, url, std::to_string(count)};
}

std::vector<std::string> DataOf(const std::vector<std::string>& requests) {
    std::vector<std::string> data;
    for (const std::string& request : requests) {
        const std::size_t start = request.find("&data=") + 6;
        data.push_back(request.substr(start, request.find(' ', start) - start));
    }
    return data;
}

class OutboxCrashTest : public ::testing::Test {
protected:
    OutboxCrashTest() {
        UseUtcZone();
        environment.WithoutProxy();
    }

    // A restart: the outbox is opened again and sent to the server until empty.
    void Restart() {
        UploadOutbox outbox(files, errorLog, queue);
        HttpUploadSettings settings;
        settings.ScriptPath = server.Url("/in.php");
        OutboxSender sender(outbox, clock, [&](const std::string& entry, std::stop_token stop) {
            CurlWebSession::Options options;
            options.stop = stop;
            CWebAccess access(std::make_unique<CurlWebSession>(options));
            return CHttpUpload::SendEntry(settings, entry, access);
        });
        sender.Wake();
        ASSERT_TRUE(sender.WaitUntilEmpty(60s));
    }

    // The script's address as the writer gets it: settings without user or database.
    std::string Url() const { return server.Url("/in.php"); }

    ScopedEnvironment environment;
    TempFolder folder;
    ManualClock clock{OutboxWriterLines::kStart};
    ManualEventQueue events;
    ScriptedUi ui;
    ErrorLog errorLog{folder.File("ErrLog.txt"), clock, events, ui};
    PosixFileStore files;
    std::string queue = UploadOutbox::QueuePath(folder.Path());
    LocalHttpServer server;
};

TEST_F(OutboxCrashTest, KilledDuringAnOutageLosesNoQueuedUpload) {
    const std::string down =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/in.php";
    {
        ReportingChild writer(OUTBOX_WRITER, WriterArguments(queue, down, 100000));
        ASSERT_TRUE(writer.Started());
        for (long i = 0; i < 300; ++i) ASSERT_EQ(writer.NextReported(), i) << "the writer ended";
        writer.Kill();
    }
    server.AnswerWith(200, "ok");
    Restart();

    // The first 300 were reported; a few more may have been queued before the kill.
    const std::vector<std::string> data = DataOf(server.Requests());
    ASSERT_GE(data.size(), 300u);
    for (std::size_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], Entry(static_cast<long>(i)));
}

TEST_F(OutboxCrashTest, KilledWhileSendingSendsAtMostTheUploadInFlightTwice) {
    server.AnswerWith(200, "ok");
    long reported = -1;
    {
        ReportingChild writer(OUTBOX_WRITER, WriterArguments(queue, Url(), 300));
        ASSERT_TRUE(writer.Started());
        ASSERT_TRUE(server.WaitForRequests(100, 30000));
        writer.Kill();
        for (long next = writer.NextReported(); next >= 0; next = writer.NextReported())
            reported = next;
    }
    const std::size_t beforeRestart = server.Requests().size();
    Restart();

    std::vector<std::string> data = DataOf(server.Requests());
    // The one on its way when the process died may come again, right after itself.
    if (data.size() > beforeRestart && data[beforeRestart] == data[beforeRestart - 1])
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(beforeRestart));
    ASSERT_GT(static_cast<long>(data.size()), reported);
    for (std::size_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], Entry(static_cast<long>(i)));
}

}  // namespace
