#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "ManualClock.h"
#include "ManualEventQueue.h"
#include "ScopedEnvironment.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "UtcTime.h"
#include "model/ErrorLog.h"
#include "model/OutputList.h"
#include "platform/CurlWebSession.h"
#include "platform/PosixFileStore.h"
#include "publish/CHttpUpload.h"
#include "publish/CWebAccess.h"
#include "publish/OutboxSender.h"
#include "publish/UploadOutbox.h"
#include "storage/RecordLine.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr std::time_t kStart = 1709251200;  // 1 March 2024, 00:00 UTC

std::string Record(int i) {
    return RecordLine::TimePrefix(kStart + i * 60) + "TE" + std::to_string(i) + ".5,FE80,\r\n";
}
std::string Entry(int i) { return CHttpUpload::OutboxEntry(Record(i)); }

// The record text of each request, as the script gets it in "data=".
std::vector<std::string> DataOf(const std::vector<std::string>& requests) {
    std::vector<std::string> data;
    for (const std::string& request : requests) {
        const std::size_t start = request.find("&data=") + 6;
        data.push_back(request.substr(start, request.find(' ', start) - start));
    }
    return data;
}

// A send function that answers from a script of statuses (the last one repeats)
// and notes what it was given.
struct ScriptedSend {
    std::vector<int> statuses;
    std::mutex mutex;
    std::vector<std::string> sent;

    OutboxSender::Send Function() {
        return [this](const std::string& entry, std::stop_token) {
            std::lock_guard lock(mutex);
            const std::size_t i = std::min(sent.size(), statuses.size() - 1);
            sent.push_back(entry);
            return statuses[i];
        };
    }
    std::vector<std::string> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
};

class OutboxSenderTest : public ::testing::Test {
protected:
    OutboxSenderTest() {
        UseUtcZone();
        OutputList::Process().Clear();
    }

    // Waits of a millisecond, so that retries are quick.
    static OutboxSender::Options Quick() {
        OutboxSender::Options options;
        options.firstWait = 1ms;
        options.maxWait = 4ms;
        return options;
    }

    TempFolder folder;
    ManualClock clock{kStart};
    ManualEventQueue events;
    ScriptedUi ui;
    ErrorLog errorLog{folder.File("ErrLog.txt"), clock, events, ui};
    PosixFileStore files;
    std::string queue = UploadOutbox::QueuePath(folder.Path());
    UploadOutbox outbox{files, errorLog, queue};
};

TEST_F(OutboxSenderTest, AnOutageOf300RecordsArrivesExactlyOnceAndInOrderOnceTheServerIsBack) {
    ScopedEnvironment environment;
    environment.WithoutProxy();
    LocalHttpServer server;
    server.CloseAtOnce();
    HttpUploadSettings settings;
    settings.ScriptPath = server.Url("/db/in.php");
    settings.UserName = "anna";
    settings.UserPassword = "geheim";
    std::atomic<int> failures = 0;
    OutboxSender sender(
        outbox, clock,
        [&](const std::string& entry, std::stop_token stop) {
            CurlWebSession::Options options;
            options.stop = stop;
            CWebAccess access(std::make_unique<CurlWebSession>(options));
            const int status = CHttpUpload::SendEntry(settings, entry, access);
            if (status != 200) ++failures;
            return status;
        },
        Quick());

    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(sender.Queue(Entry(i)));
        expected.push_back(Entry(i));
    }
    EXPECT_EQ(sender.Status().waiting, 300u);
    EXPECT_GT(failures.load(), 0) << "the sender kept trying during the outage";

    server.AnswerWith(200, "1 row");
    ASSERT_TRUE(sender.WaitUntilEmpty(60s));
    EXPECT_THAT(DataOf(server.Requests()), ElementsAreArray(expected));
    EXPECT_EQ(sender.Status().Text(), "Upload: 0 waiting");
    EXPECT_EQ(files.Size(UploadOutbox::RejectedPath(queue)), std::nullopt);
}

TEST_F(OutboxSenderTest, TheStatusDecidesWhatBecomesOfTheEntry) {
    enum Outcome { Delivered, Rejected, Retried };
    const struct {
        int status;
        Outcome outcome;
    } rows[] = {
        {200, Delivered}, {204, Delivered}, {400, Rejected}, {403, Rejected},
        {404, Rejected},  {429, Retried},   {408, Retried},  {500, Retried},
        {503, Retried},   {302, Retried},   {0, Retried},    {-21, Retried},
    };
    for (const auto& row : rows) {
        TempFolder home;
        UploadOutbox box(files, errorLog, UploadOutbox::QueuePath(home.Path()));
        ScriptedSend send{{row.status, 200}};
        OutboxSender sender(box, clock, send.Function(), Quick());
        ASSERT_TRUE(sender.Queue(Entry(0)));
        ASSERT_TRUE(sender.WaitUntilEmpty(10s)) << row.status;
        sender.Stop();

        EXPECT_EQ(send.Sent().size(), row.outcome == Retried ? 2u : 1u) << row.status;
        EXPECT_EQ(home.Read("HttpUpload.rejected"),
                  row.outcome == Rejected ? Entry(0) + "\n" : "<missing>")
            << row.status;
    }
}

TEST_F(OutboxSenderTest, WaitsDoubleUpToTheLimitAndStartOverAfterASuccess) {
    std::mutex mutex;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<OutboxSender::State> during;
    OutboxSender* running = nullptr;
    OutboxSender::Options options;
    options.firstWait = 10s;
    options.maxWait = 600s;
    options.sleep = [&](std::chrono::milliseconds wait, std::stop_token) {
        std::lock_guard lock(mutex);
        waits.push_back(wait);
        if (running && during.empty()) during.push_back(running->Status());
    };
    // The server is down for eight tries, then takes one record and is down for one more try.
    ScriptedSend send{{0, 503, 429, 0, 0, 500, 0, 0, 200, 0, 200}};
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(outbox.Append(Entry(i)));
    {
        std::unique_ptr<OutboxSender> sender;
        {
            // The first wait cannot begin before the sender is known here.
            std::lock_guard lock(mutex);
            sender = std::make_unique<OutboxSender>(outbox, clock, send.Function(), options);
            running = sender.get();
        }
        ASSERT_TRUE(sender->WaitUntilEmpty(10s));
        std::lock_guard lock(mutex);
        running = nullptr;
    }

    using std::chrono::seconds;
    EXPECT_THAT(waits, ElementsAreArray<std::chrono::milliseconds>(
                           {seconds(10), seconds(20), seconds(40), seconds(80), seconds(160),
                            seconds(320), seconds(600), seconds(600), seconds(10)}));
    EXPECT_THAT(send.Sent(),
                ElementsAreArray({Entry(0), Entry(0), Entry(0), Entry(0), Entry(0), Entry(0),
                                  Entry(0), Entry(0), Entry(0), Entry(1), Entry(1)}));
    // Times are UTC here; the first record is 00:00 and the clock stands at 00:00.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].Text(), "Upload: 2 waiting since 00:00, next try 00:00");
    EXPECT_EQ(during[0].nextTry, kStart + 10);
    EXPECT_THAT(OutputList::Process().Snapshot().front().text, HasSubstr("next try"));
}

TEST_F(OutboxSenderTest, StatusTexts) {
    const std::time_t since = Utc(2024, 3, 1, 14, 2, 30);
    const struct {
        OutboxSender::State state;
        const char* text;
    } rows[] = {
        {{0, std::nullopt, std::nullopt}, "Upload: 0 waiting"},
        {{412, since, Utc(2024, 3, 1, 14, 20, 59)},
         "Upload: 412 waiting since 14:02, next try 14:20"},
        {{3, since, std::nullopt}, "Upload: 3 waiting since 14:02"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.state.Text(), row.text);
}

TEST_F(OutboxSenderTest, StopEndsASendInProgressAndAWaitAndKeepsTheEntry) {
    ASSERT_TRUE(outbox.Append(Entry(0)));
    std::atomic<bool> sawStop = false;
    std::atomic<bool> sending = false;
    {
        OutboxSender sender(outbox, clock, [&](const std::string&, std::stop_token stop) {
            sending = true;
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait_for(lock, stop, 60s, [] { return false; });
            sawStop = stop.stop_requested();
            return 0;
        });
        while (!sending) std::this_thread::sleep_for(1ms);
        sender.Stop();
        EXPECT_TRUE(sawStop);
    }
    {
        // The default wait after a failure is ten seconds; Stop does not sit it out.
        ScriptedSend down{{0}};
        OutboxSender sender(outbox, clock, down.Function());
        while (down.Sent().empty()) std::this_thread::sleep_for(1ms);
        sender.Stop();
    }
    EXPECT_EQ(outbox.Waiting(), 1u);
    EXPECT_EQ(UploadOutbox(files, errorLog, queue).Front()->text, Entry(0));
}

TEST_F(OutboxSenderTest, AQueuedEntryWakesAnIdleSender) {
    ScriptedSend send{{200}};
    OutboxSender sender(outbox, clock, send.Function(), Quick());
    EXPECT_EQ(sender.Status().Text(), "Upload: 0 waiting");
    for (int round = 0; round < 3; ++round) {
        // Idle in between: the thread sleeps on its condition until the append.
        std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(sender.Queue(Entry(round)));
        ASSERT_TRUE(sender.WaitUntilEmpty(10s)) << round;
    }
    EXPECT_THAT(send.Sent(), ElementsAreArray({Entry(0), Entry(1), Entry(2)}));
}

}  // namespace
