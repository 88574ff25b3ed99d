// A stored record brings the HTML current-values page and the uploads with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "FakeFileStore.h"
#include "LocalHttpServer.h"
#include "ScopedEnvironment.h"
#include "StationHome.h"
#include "app/CWetterDoc.h"
#include "model/OutputList.h"
#include "platform/PosixFileStore.h"
#include "platform/SystemClock.h"
#include "publish/CHTMLWriter.h"
#include "publish/StationPublisher.h"
#include "publish/UploadOutbox.h"

namespace {

using ::testing::HasSubstr;

TEST(StationPublisher, AStoredRecordWritesTheCurrentValuesPage) {
    UseUtcZone();
    const std::time_t now = Utc(2024, 2, 1, 12, 0);
    ManualWorld world(now);
    world.WriteStation("[Dateninterpretation]\nMit_Speicher=1\nDaten_Speichern=1\n");
    FakeFileStore files;
    world.context.files = &files;
    StationPublisher publisher(world.context);
    world.context.publisher = &publisher;
    CWetterDoc document(world.context);
    document.LoadSettings();
    document.SensorIdentifiers() = {"TE", "FE"};
    document.LoadSensorDefinitions();

    document.ProcessLine(Stamp(now) + "TE5.0,FE80,\r\n", false, false);

    const std::string page = files.Read(CHTMLWriter::PageFileName(world.DataFolder(), ""));
    EXPECT_EQ(page, CHTMLWriter::DefaultPage(document.Sensors().CurrentValues()));
    EXPECT_NE(page.find("5.0"), std::string::npos) << page;

    // While the logger is read, the page waits for live values.
    world.process.initialisationRunning = true;
    document.ProcessLine(Stamp(now + 300) + "TE7.5,FE81,\r\n", false, false);
    EXPECT_EQ(files.Read(CHTMLWriter::PageFileName(world.DataFolder(), "")), page);
}

// The record line goes to the script on the worker, once the page is written.
TEST(StationPublisher, AStoredRecordIsUploadedWhenTheUploadIsActive) {
    UseUtcZone();
    const std::time_t now = Utc(2024, 2, 1, 12, 0);
    ScopedEnvironment environment;
    environment.WithoutProxy();
    for (const bool active : {true, false}) {
        LocalHttpServer server;
        server.AnswerWith(200, "ok");
        ManualWorld world(now);
        world.WriteStation("[Dateninterpretation]\nMit_Speicher=1\nDaten_Speichern=1\n");
        world.folder.Write("http_up.ini",
                           "[HTTP]\r\nPfad=" + server.Url("/in.php") +
                               "\r\nBenutzer=anna\r\nPasswort=pw\r\n"
                               "Datenbank=db\r\nTabelle=t\r\n[HttpUpload]\r\nAktiv=" +
                               (active ? "TRUE" : "FALSE") + "\r\n");
        FakeFileStore files;
        world.context.files = &files;
        StationPublisher publisher(world.context);
        world.context.publisher = &publisher;
        EXPECT_EQ(publisher.HttpUploadRecord().Settings().UserName, "anna") << "loaded when made";
        CWetterDoc document(world.context);
        document.LoadSettings();
        document.SensorIdentifiers() = {"TE", "FE"};
        document.LoadSensorDefinitions();

        document.ProcessLine(Stamp(now) + "TE5.0,FE80,\r\n", false, false);
        world.clock.SetNow(now + 300);
        document.ProcessLine(Stamp(now + 300) + "TE5.5,FE81,\r\n", false, false);
        ASSERT_TRUE(publisher.WaitUntilIdle(std::chrono::seconds(10)));

        const auto requests = server.Requests();
        if (!active) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 2u) << ::testing::PrintToString(requests);
        const std::string query = "POST /in.php?user=anna&pass=pw&db=db&tbl=t&data=";
        EXPECT_THAT(requests[0], ::testing::StartsWith(query + "12:00:00,01.02.24,"));
        EXPECT_THAT(requests[1], ::testing::StartsWith(query + "12:05:00,01.02.24,"));
        EXPECT_THAT(requests[0], ::testing::HasSubstr("%0D%0A HTTP/1.0\r\n"));
        EXPECT_NE(files.Read(CHTMLWriter::PageFileName(world.DataFolder(), "")), "");

        // An upload waits until the record's page is written.
        publisher.HttpUpload(document, "x\r\n");
        EXPECT_EQ(publisher.DatabaseWorker().Waiting(), 0u);
        publisher.WriteHtmlPage(document);
        ASSERT_TRUE(server.WaitForRequests(3, 10000));
        EXPECT_THAT(server.Requests()[2], ::testing::HasSubstr("&data=x%0D%0A HTTP/1.0"));
    }
}

// With the outbox switched on, records wait in the data folder's queue while
// the script is down, and arrive once each and in order when it is back, also
// after the program was stopped in between.
TEST(StationPublisher, WithTheOutboxRecordsOfAnOutageArriveOnceInOrderAfterARestart) {
    UseUtcZone();
    const std::time_t now = Utc(2024, 2, 1, 12, 0);
    ScopedEnvironment environment;
    environment.WithoutProxy();
    LocalHttpServer server;
    server.AnswerWith(503, "down for maintenance");
    ManualWorld world(now);
    world.WriteStation("[Dateninterpretation]\nMit_Speicher=1\nDaten_Speichern=1\n");
    world.folder.Write("http_up.ini", "[HTTP]\r\nPfad=" + server.Url("/in.php") +
                                          "\r\nBenutzer=anna\r\nPasswort=pw\r\n"
                                          "Datenbank=db\r\nTabelle=t\r\n[HttpUpload]\r\n"
                                          "Aktiv=TRUE\r\nOutbox=TRUE\r\n");
    std::vector<std::string> stamps;
    auto run = [&](int records, std::chrono::milliseconds wait) {
        StationPublisher publisher(world.context);
        world.context.publisher = &publisher;
        CWetterDoc document(world.context);
        document.LoadSettings();
        document.SensorIdentifiers() = {"TE", "FE"};
        document.LoadSensorDefinitions();
        for (int i = 0; i < records; ++i) {
            const std::time_t t = now + static_cast<std::time_t>(stamps.size()) * 300;
            world.clock.SetNow(t);
            stamps.push_back(Stamp(t));
            document.ProcessLine(stamps.back() + "TE5.0,FE80,\r\n", false, false);
        }
        EXPECT_NE(publisher.OutboxStatus().find("Upload: "), std::string::npos);
        return publisher.Sender(world.DataFolder())->WaitUntilEmpty(wait);
    };
    // The script answers 503: the first record is tried, the rest wait behind it.
    EXPECT_FALSE(run(5, std::chrono::milliseconds(300)));
    EXPECT_GE(server.Requests().size(), 1u);
    server.AnswerWith(200, "ok");
    // Started again: what the last run left goes first, then the new record.
    EXPECT_TRUE(run(1, std::chrono::seconds(10)));

    std::vector<std::string> delivered;
    const std::vector<std::string> requests = server.Requests();
    const std::vector<std::string> statuses = server.StatusLines();
    const std::string query = "POST /in.php?user=anna&pass=pw&db=db&tbl=t&data=";
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (statuses[i].find(" 200 ") == std::string::npos) continue;
        ASSERT_THAT(requests[i], ::testing::StartsWith(query));
        delivered.push_back(requests[i].substr(query.size(), stamps[0].size()));
    }
    EXPECT_EQ(delivered, stamps);
}

// A script whose connects hang keeps the outbox's upload on its way; ending the
// program still takes no longer than with the plain workers, and the record stays queued.
TEST(StationPublisher, WithTheOutboxAHangingScriptDoesNotHoldUpTheEnd) {
    UseUtcZone();
    const std::time_t now = Utc(2024, 2, 1, 12, 0);
    ScopedEnvironment environment;
    environment.WithoutProxy();
    LocalHttpServer server;
    server.HangOnConnect();
    ManualWorld world(now);
    world.WriteStation("[Dateninterpretation]\nMit_Speicher=1\nDaten_Speichern=1\n");
    world.folder.Write("http_up.ini", "[HTTP]\r\nPfad=" + server.Url("/in.php") +
                                          "\r\n[HttpUpload]\r\nAktiv=TRUE\r\nOutbox=TRUE\r\n");
    std::chrono::steady_clock::time_point stopping;
    {
        StationPublisher publisher(world.context);
        world.context.publisher = &publisher;
        CWetterDoc document(world.context);
        document.LoadSettings();
        document.SensorIdentifiers() = {"TE", "FE"};
        document.LoadSensorDefinitions();
        document.ProcessLine(Stamp(now) + "TE5.0,FE80,\r\n", false, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the send is under way
        stopping = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
    PosixFileStore files;
    ErrorLog errorLog(world.folder.File("ErrLog2.txt"), world.clock, world.events, world.ui);
    EXPECT_EQ(UploadOutbox(files, errorLog, UploadOutbox::QueuePath(world.DataFolder())).Waiting(),
              1u);
}

// The AWEKAS request follows on the worker; here through a proxy that is the test's server.
TEST(StationPublisher, AStoredRecordGoesToAwekasWhenItsUploadIsActive) {
    UseUtcZone();
    const std::time_t now = Utc(2024, 2, 1, 12, 0);
    ScopedEnvironment environment;
    environment.WithoutProxy();
    LocalHttpServer proxy;
    proxy.AnswerWith(200, "OK");
    ManualWorld world(now);
    world.WriteStation("[Dateninterpretation]\nMit_Speicher=1\nDaten_Speichern=1\n");
    world.folder.Write(
        "awekas.ini",
        "[Awekas]\r\nServer=awekas.example\r\nAktiv=TRUE\r\nUser=anna\r\nPasswort=pw\r\n"
        "Proxy=TRUE\r\nProxyAddr=127.0.0.1\r\nProxyPort=" +
            std::to_string(proxy.Port()) + "\r\nSensTE=TE\r\n");
    FakeFileStore files;
    world.context.files = &files;
    StationPublisher publisher(world.context);
    world.context.publisher = &publisher;
    CWetterDoc document(world.context);
    document.LoadSettings();
    document.SensorIdentifiers() = {"TE", "FE"};
    document.LoadSensorDefinitions();

    // A logger record read by the initialisation leaves the current values unset: not sent.
    world.process.initialisationRunning = true;
    document.ProcessLine(Stamp(now) + "TE4.0,FE79,\r\n", true, true);
    world.process.initialisationRunning = false;
    ASSERT_TRUE(publisher.WaitUntilIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(proxy.Requests().empty()) << ::testing::PrintToString(proxy.Requests());

    world.clock.SetNow(now + 300);
    document.ProcessLine(Stamp(now + 300) + "TE5.0,FE80,\r\n", false, false);
    ASSERT_TRUE(proxy.WaitForRequests(1, 10000));
    EXPECT_THAT(proxy.Requests()[0],
                ::testing::HasSubstr("/eingabe_pruefung.php/eingabe_pruefung.php?val=anna;"));
    EXPECT_THAT(proxy.Requests()[0], ::testing::HasSubstr(";01.02.2024;12:05;5.00;"));
    ASSERT_TRUE(publisher.WaitUntilIdle(std::chrono::seconds(10)));
    const std::string log = files.Read(world.paths.InFolder("AwekasLog.txt"));
    EXPECT_NE(log.find("eingabe_pruefung.php?val=anna;"), std::string::npos) << log;
}

// "Check connection" sends with what awekas.ini holds, not with the record in memory.
TEST(StationPublisher, AwekasCheckSendsWithTheSavedSettingsAndHandsTheReplyBack) {
    UseUtcZone();
    ScopedEnvironment environment;
    environment.WithoutProxy();
    LocalHttpServer proxy;
    proxy.AnswerWith(200, "Daten OK");
    ManualWorld world(Utc(2024, 2, 1, 12, 0));
    world.WriteStation("");
    const auto saved = [&](bool active) {
        world.folder.Write("awekas.ini",
                           std::string("[Awekas]\r\nServer=awekas.example\r\nAktiv=") +
                               (active ? "TRUE" : "FALSE") +
                               "\r\nUser=anna\r\nPasswort=pw\r\nProxy=TRUE\r\n"
                               "ProxyAddr=127.0.0.1\r\nProxyPort=" +
                               std::to_string(proxy.Port()) + "\r\n");
    };
    saved(false);
    // The reply is waited for on the real clock.
    SystemClock clock;
    AppContext context{world.profile, world.paths, clock,          world.events,
                       world.timers,  world.ui,    world.errorLog, world.process};
    StationPublisher publisher(context);
    CWetterDoc document(context);
    std::vector<std::string> replies;
    const auto replied = [&](const std::string& reply) { replies.push_back(reply); };

    publisher.AwekasSettingsRecord().active = true;
    EXPECT_FALSE(publisher.CheckAwekasConnection(document, replied));

    saved(true);
    ASSERT_TRUE(publisher.CheckAwekasConnection(document, replied));
    ASSERT_TRUE(publisher.WaitUntilIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(replies.empty()) << "the reply comes on the user-interface thread";
    world.events.RunPending();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_THAT(replies[0], ::testing::HasSubstr("Daten OK"));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_THAT(proxy.Requests()[0], ::testing::HasSubstr("?val=anna;"));
}

// ---- a server in trouble ----------------------------------------------------

struct Trouble {
    const char* name;
    std::function<void(LocalHttpServer&)> make;  // empty: nobody listens (refused)
};

const Trouble kTroubles[] = {
    {"Refuses", {}},
    {"HangsOnConnect", [](LocalHttpServer& server) { server.HangOnConnect(); }},
    {"NeverAnswers", [](LocalHttpServer& server) { server.NeverAnswer(); }},
    {"Answers500", [](LocalHttpServer& server) { server.AnswerWith(500, "error"); }},
    {"Answers429", [](LocalHttpServer& server) { server.AnswerWith(429, "slow down"); }},
    {"AnswersHuge", [](LocalHttpServer& server) { server.AnswerHuge(200, 20971520); }},
};

// Which target's server is in trouble: the database script or (through its proxy) AWEKAS.
class StationPublisherTroubleTest : public ::testing::TestWithParam<std::tuple<Trouble, bool>> {};

// Whatever one server does, the other target's uploads go out at once, no output
// line carries a huge reply, and the end of the program is not held up.
TEST_P(StationPublisherTroubleTest, TheOtherTargetGoesOnAndTheEndIsNotHeldUp) {
    const auto& [trouble, databaseInTrouble] = GetParam();
    UseUtcZone();
    ScopedEnvironment environment;
    environment.WithoutProxy();
    OutputList::Process().Clear();
    LocalHttpServer good;
    good.AnswerWith(200, "ok");
    LocalHttpServer bad;
    if (trouble.make) trouble.make(bad);
    const std::uint16_t badPort = trouble.make ? bad.Port() : LocalHttpServer::ClosedPort();
    const std::uint16_t databasePort = databaseInTrouble ? badPort : good.Port();
    const std::uint16_t awekasPort = databaseInTrouble ? good.Port() : badPort;

    ManualWorld world(Utc(2024, 2, 1, 12, 0));
    world.WriteStation("");
    world.folder.Write("http_up.ini",
                       "[HTTP]\r\nPfad=http://127.0.0.1:" + std::to_string(databasePort) +
                           "/in.php\r\nBenutzer=anna\r\n");
    world.folder.Write("awekas.ini",
                       "[Awekas]\r\nServer=awekas.example\r\nAktiv=TRUE\r\nUser=anna\r\nPasswort="
                       "pw\r\nProxy=TRUE\r\n"
                       "ProxyAddr=127.0.0.1\r\nProxyPort=" +
                           std::to_string(awekasPort) + "\r\n");
    // The AWEKAS reply is waited for on the real clock, as in the program.
    SystemClock clock;
    AppContext context{world.profile, world.paths, clock,          world.events,
                       world.timers,  world.ui,    world.errorLog, world.process};
    FakeFileStore files;
    context.files = &files;
    auto publisher = std::make_unique<StationPublisher>(context);
    CWetterDoc document(context);
    document.LoadSettings();

    for (const char* record : {"r0", "r1", "r2"}) {
        publisher->HttpUpload(document, std::string(record) + "\r\n");
        publisher->WriteHtmlPage(document);
        publisher->AwekasUpload(document);
    }
    if (databaseInTrouble) {
        ASSERT_TRUE(good.WaitForRequests(1, 3000)) << "AWEKAS waited for the database";
        EXPECT_THAT(good.Requests()[0], HasSubstr("?val=anna;"));
    } else {
        ASSERT_TRUE(good.WaitForRequests(3, 3000)) << "the database waited for AWEKAS";
        const auto requests = good.Requests();
        for (int i = 0; i < 3; ++i)
            EXPECT_THAT(requests[i], HasSubstr("&data=r" + std::to_string(i) + "%0D%0A"));
    }

    const auto start = std::chrono::steady_clock::now();
    publisher.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    for (const tagOutpElm& line : OutputList::Process().Snapshot())
        EXPECT_LT(line.text.size(), 5000u) << line.text.substr(0, 80);
    OutputList::Process().Clear();
}

INSTANTIATE_TEST_SUITE_P(Troubles, StationPublisherTroubleTest,
                         ::testing::Combine(::testing::ValuesIn(kTroubles), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "AtTheDatabase" : "AtAwekas");
                         });

}  // namespace
