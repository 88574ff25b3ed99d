#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StationHome.h"
#include "app/CWetterDoc.h"
#include "display/DiagramCommands.h"
#include "display/DiagramViewState.h"
#include "storage/CEinlesen.h"
#include "storage/ReaderView.h"
#include "storage/RecordLine.h"

namespace {

constexpr std::time_t kHour = 3600;
constexpr std::time_t kDay = 86400;

std::time_t Local(int year, int month, int day, int hour = 0) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

// The station stopped storing an hour before now.
const std::time_t kNow = Local(2024, 3, 20, 12);
const std::time_t kLastRecord = kNow - kHour;

PeriodChoice LastHours(int hours) {
    PeriodChoice choice;
    choice.lastHours = true;
    choice.presentTime = true;
    choice.hours = hours;
    choice.checkedIdentifiers = {"TE"};
    return choice;
}

// The reader's answers go to the state, as the view forwards them.
class StateView final : public ReaderView {
public:
    explicit StateView(DiagramViewState& state) : m_state(state) {}
    void OnReadProgress(int) override {}
    void OnReadFinished(bool keep) override { rebuilt = m_state.ReadFinished(keep); }
    void OnNothingRead() override { m_state.NothingRead(); }
    bool rebuilt = false;

private:
    DiagramViewState& m_state;
};

class DiagramViewStateTest : public ::testing::Test {
protected:
    DiagramViewStateTest() {
        folder.Write("wetterdefine.ini", "[TE]\r\nFaktor=1\r\n");
        std::filesystem::create_directories(folder.File("Daten"));
        // Twenty days of five-minute records, the value the hours since the first.
        const std::time_t first = kNow - 20 * kDay;
        std::string march, february;
        for (std::time_t t = first; t <= kLastRecord; t += 300) {
            const std::string line = RecordLine::TimePrefix(t) + "TE" +
                                     std::to_string(static_cast<float>(t - first) / kHour) +
                                     ",\r\n";
            (t < Local(2024, 3, 1) ? february : march) += line;
        }
        folder.Write("Daten/02_2024.orb", february);
        folder.Write("Daten/03_2024.orb", march);
        doc = std::make_unique<CWetterDoc>(world.context);
        doc->SensorIdentifiers() = {"TE"};
        doc->LoadSensorDefinitions();
        reader = std::make_unique<CEinlesen>(doc->ReadingSources(), &view);
    }

    ::testing::AssertionResult Run(const std::optional<DiagramReadRequest>& request) {
        if (!request) return ::testing::AssertionFailure() << "no read was asked for";
        reader->StartReading(folder.File("Daten"), request->start, request->end,
                             request->periodSeconds, request->dataMode, request->identifiers,
                             request->newestRecordTime, request->keep);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            events.RunPending();
            if (!reader->IsReading() && events.Waiting() == 0) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ::testing::AssertionFailure() << "the read did not end";
    }

    const std::vector<CDaten>& Points() const { return reader->FindSeries("TE")->Points(); }

    // The series holds the period named and nothing else: in time order, from
    // the period's start up to its end or the last record.
    ::testing::AssertionResult CoversPeriod() const {
        const DiagramPeriod& period = state.Period();
        const std::vector<CDaten>& points = Points();
        if (points.empty()) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure() << "no points";
            for (const std::string& message : ui.Messages()) failure << "; " << message;
            return failure;
        }
        const std::time_t interval = period.periodSeconds / 366;
        const std::time_t lastData = std::min(period.end, kLastRecord);
        if (points.front().m_start < period.start || points.front().m_start > period.start + 300)
            return ::testing::AssertionFailure() << "first point at " << points.front().m_start
                                                 << ", period from " << period.start;
        if (points.back().m_end < lastData - 2 * interval || points.back().m_end > lastData + 300)
            return ::testing::AssertionFailure()
                   << "last point ends " << points.back().m_end << ", data up to " << lastData;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (points[i].m_start < points[i - 1].m_start)
                return ::testing::AssertionFailure() << "point " << i << " is out of order";
        return ::testing::AssertionSuccess();
    }

    ManualWorld world{kNow};
    TempFolder& folder = world.folder;
    ManualClock& clock = world.clock;
    ManualEventQueue& events = world.events;
    ScriptedUi& ui = world.ui;
    std::unique_ptr<CWetterDoc> doc;
    DiagramViewState state;
    StateView view{state};
    std::unique_ptr<CEinlesen> reader;
};

TEST_F(DiagramViewStateTest, EveryNavigationCommandLeavesTheSeriesOfThePeriodItNames) {
    const PeriodChoice choice = LastHours(24);
    ASSERT_TRUE(Run(state.ApplyPeriodChoice(choice, AcceptPeriod(choice, kNow), kLastRecord)));
    EXPECT_TRUE(view.rebuilt);
    ASSERT_TRUE(CoversPeriod());
    const std::size_t firstCount = Points().size();

    using Step = DiagramPeriod::Step;
    struct Move {
        const char* name;
        std::optional<Step> step;  // none: "Starting time"
    };
    for (const Move& move :
         {Move{"whole back", Step::kWholeBack}, Move{"starting time", {}},
          Move{"half back", Step::kHalfBack}, Move{"half forwards", Step::kHalfForwards},
          Move{"whole back", Step::kWholeBack}, Move{"whole forwards", Step::kWholeForwards},
          Move{"starting time", {}}}) {
        SCOPED_TRACE(move.name);
        ASSERT_TRUE(state.Ready());
        ASSERT_TRUE(Run(move.step ? state.Navigate(*move.step, kLastRecord)
                                  : state.RestoreStartingTime(kLastRecord)));
        EXPECT_FALSE(view.rebuilt);
        EXPECT_TRUE(CoversPeriod());
    }
    // Back where it began: the same points as the first read, none of another period.
    EXPECT_EQ(Points().size(), firstCount);
    EXPECT_EQ(state.Period().Title().rfind("Last 24 h since", 0), 0u);
}

TEST_F(DiagramViewStateTest, LongerPeriodThenWholeForwardsHoldsOnlyTheNewPeriod) {
    const PeriodChoice choice = LastHours(168);
    ASSERT_TRUE(Run(state.ApplyPeriodChoice(choice, AcceptPeriod(choice, kNow), kLastRecord)));
    ASSERT_TRUE(Run(state.Navigate(DiagramPeriod::Step::kWholeBack, kLastRecord)));
    ASSERT_TRUE(CoversPeriod());
    // Forwards again: the period ends an hour after the last record, fewer points.
    ASSERT_TRUE(Run(state.Navigate(DiagramPeriod::Step::kWholeForwards, kLastRecord)));
    EXPECT_TRUE(CoversPeriod());
    EXPECT_LT(Points().size(), 367u);
}

TEST_F(DiagramViewStateTest, NoDataKeepsThePeriodAskedForAndBlocksNavigation) {
    const PeriodChoice choice = LastHours(24);
    ASSERT_TRUE(Run(state.ApplyPeriodChoice(choice, AcceptPeriod(choice, kNow), kLastRecord)));
    ASSERT_TRUE(Run(state.Navigate(DiagramPeriod::Step::kWholeForwards, kLastRecord)));
    EXPECT_TRUE(state.Ready());
    EXPECT_TRUE(state.Period().noData);
    EXPECT_EQ(state.Period().start, kNow);
    EXPECT_FALSE(CommandState(DiagramCommand::kWholeBack, state).enabled);
    EXPECT_TRUE(CommandState(DiagramCommand::kStartingTime, state).enabled);
    ASSERT_TRUE(Run(state.RestoreStartingTime(kLastRecord)));
    EXPECT_FALSE(state.Period().noData);
    EXPECT_TRUE(CoversPeriod());
}

TEST_F(DiagramViewStateTest, AutomaticUpdateWithFewerPointsKeepsAZoomInsideThePeriod) {
    const PeriodChoice choice = LastHours(24);
    ASSERT_TRUE(Run(state.ApplyPeriodChoice(choice, AcceptPeriod(choice, kNow), kLastRecord)));
    const std::size_t before = Points().size();

    DiagramGeometry geometry;
    geometry.valid = true;
    geometry.plot = {0, 0, 400, 200};
    geometry.axisStart = state.Period().start;
    geometry.totalSeconds = static_cast<double>(state.Period().periodSeconds);
    // Two wheel steps near the right end: the last hours before the last record.
    state.Zoom().Wheel(2, 380, geometry);
    ASSERT_TRUE(state.Zoom().Window());
    const DiagramZoomWindow zoomed = *state.Zoom().Window();

    // Six hours later the period has moved on past records that stopped coming;
    // a newer stored time makes the update read.
    clock.SetNow(kNow + 6 * kHour);
    EXPECT_FALSE(state.AutoRead(kNow + 6 * kHour, kLastRecord));  // nothing newer
    const std::optional<DiagramReadRequest> update = state.AutoRead(kNow + 6 * kHour, kNow);
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->keep);
    EXPECT_FALSE(update->showProgress);
    EXPECT_TRUE(state.Ready());
    ASSERT_TRUE(Run(update));
    EXPECT_LT(Points().size(), before);
    EXPECT_TRUE(CoversPeriod());
    ASSERT_TRUE(state.Zoom().Window());
    EXPECT_EQ(*state.Zoom().Window(), zoomed);
    EXPECT_TRUE(state.Zoom().ZoomActive());

    // A day on, the zoomed hours have left the period: the full view again.
    clock.SetNow(kNow + 30 * kHour);
    ASSERT_TRUE(Run(state.AutoRead(kNow + 30 * kHour, kNow + kHour)));
    EXPECT_FALSE(state.Zoom().Window());
    EXPECT_FALSE(state.Zoom().ZoomActive());
}

TEST(DiagramViewStateWindowsTest, WindowOrderDecidesTheLeftAxis) {
    DiagramViewState state;
    PeriodChoice choice;
    choice.momentary = true;
    choice.checkedIdentifiers = {"TE", "FE", "DR"};
    PeriodAcceptance acceptance;
    acceptance.accepted = true;
    EXPECT_FALSE(state.ApplyPeriodChoice(choice, acceptance, 0));
    for (const std::string& identifier : state.Identifiers()) state.AddWindow(identifier);
    EXPECT_EQ(state.LeftAxisIdentifier(), "TE");

    EXPECT_TRUE(state.PromoteWindow(3));
    EXPECT_EQ(state.LeftAxisIdentifier(), "DR");
    EXPECT_FALSE(state.PromoteWindow(3));  // already first
    EXPECT_FALSE(state.PromoteWindow(9));  // unknown

    EXPECT_EQ(state.DropSensor("FE"), 2);
    EXPECT_EQ(state.Identifiers(), (std::vector<std::string>{"TE", "DR"}));
    EXPECT_TRUE(state.RemoveWindow(3));
    EXPECT_EQ(state.LeftAxisIdentifier(), "TE");
    EXPECT_TRUE(state.RemoveWindow(1));
    EXPECT_TRUE(state.Windows().empty());
    EXPECT_TRUE(state.Identifiers().empty());
    EXPECT_EQ(state.AddWindow("TE"), 1);  // counting starts again
}

TEST(DiagramViewStateWindowsTest, SensorChangeReadsAgainOnlyForAShownSensor) {
    DiagramViewState state;
    LayoutStore::ViewLayout layout;
    layout.mo = 0;
    layout.daz = 1;
    layout.sz = 24;
    layout.ke = "TE,FE,";
    state.Restore(layout);
    const std::time_t now = Local(2024, 3, 20, 12);
    EXPECT_EQ(state.SensorChanged("DR", true, now, now).kind,
              DiagramViewState::Refresh::Kind::kNothing);
    EXPECT_EQ(state.SensorChanged("TE", false, now, now).kind,
              DiagramViewState::Refresh::Kind::kNothing);
    const DiagramViewState::Refresh refresh = state.SensorChanged("FE", true, now, now);
    ASSERT_EQ(refresh.kind, DiagramViewState::Refresh::Kind::kRead);
    EXPECT_EQ(refresh.read->identifiers, (std::vector<std::string>{"TE", "FE"}));
    EXPECT_EQ(refresh.read->end, now);
    EXPECT_FALSE(state.Ready());
}

TEST(DiagramCommandsTest, EveryCommandIsInTheTableOnceAndMenusShareIt) {
    std::vector<int> seen(static_cast<std::size_t>(DiagramCommand::kCount), 0);
    for (const DiagramCommandEntry& entry : DiagramCommandTable()) {
        ++seen[static_cast<std::size_t>(entry.command)];
        EXPECT_NE(entry.menus & kMainMenu, 0u) << entry.text;  // the main menu has them all
    }
    for (int count : seen) EXPECT_EQ(count, 1);
    EXPECT_STREQ(DiagramCommandOf(DiagramCommand::kStartingTime).shortcut, "Alt+Home");
}

}  // namespace
