// New single-value windows find a free place on the screen: beside the main
// window, then left of it, then over it, and only on a full screen over others.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "display/WindowPlacement.h"

namespace {

constexpr ScreenSize kWindow{200, 150};

// `count` windows of kWindow under each other from (x, y).
std::vector<ScreenRect> Column(int x, int y, int count) {
    std::vector<ScreenRect> column;
    for (int i = 0; i < count; ++i)
        column.push_back({x, y + i * (kWindow.height + kWindowGap), kWindow.width, kWindow.height});
    return column;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Within(const ScreenRect& rect, const ScreenRect& area) {
    return rect.x >= area.x && rect.y >= area.y && rect.x + rect.width <= area.x + area.width &&
           rect.y + rect.height <= area.y + area.height;
}

// A wide screen with the main window at its left, and a narrow one that the
// main window fills.
constexpr ScreenRect kWide{0, 0, 2560, 1400};
constexpr ScreenRect kWideMain{100, 50, 1200, 900};
constexpr ScreenRect kNarrow{0, 0, 1280, 1000};

struct PlaceRow {
    const char* name;
    ScreenRect area;
    ScreenRect main;
    std::vector<ScreenRect> placed;
    ScreenSize size;
    ScreenPoint expected;
    bool free;  // a place clear of all others exists
};
void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }

class Places : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(Places, NewWindow) {
    const PlaceRow& row = GetParam();
    const ScreenPoint place = NewWindowPosition(row.area, row.main, row.placed, row.size);
    EXPECT_EQ(place, row.expected) << place.x << "," << place.y;
    const ScreenRect rect{place.x, place.y, row.size.width, row.size.height};
    if (row.size.width <= row.area.width && row.size.height <= row.area.height) {
        EXPECT_TRUE(Within(rect, row.area));
    }
    if (row.free) {
        for (const ScreenRect& other : row.placed) {
            EXPECT_FALSE(Overlap(rect, other)) << other.x << "," << other.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Places,
    ::testing::Values(
        PlaceRow{"FirstBesideTheMainWindowsTop", kWide, kWideMain, {}, kWindow, {1308, 50}, true},
        PlaceRow{"UnderThePreviousOne",
                 kWide,
                 kWideMain,
                 Column(1308, 50, 2),
                 kWindow,
                 {1308, 366},
                 true},
        PlaceRow{"FullColumnGoesFurtherRight",
                 kWide,
                 kWideMain,
                 Column(1308, 50, 8),
                 kWindow,
                 {1516, 50},
                 true},
        PlaceRow{"RestoredWindowBesideTheMainWindowIsPassed",
                 kWide,
                 kWideMain,
                 {{1300, 40, 250, 400}},
                 kWindow,
                 {1308, 448},
                 true},
        PlaceRow{"GapBetweenRestoredWindowsIsUsedWhenLargeEnough",
                 kWide,
                 kWideMain,
                 {{1308, 50, 200, 100}, {1308, 320, 200, 100}, {1308, 430, 200, 100}},
                 kWindow,
                 {1308, 158},
                 true},
        PlaceRow{"RestoredWindowsAcrossTheColumnsPushItRight",
                 kWide,
                 kWideMain,
                 {{1308, 0, 600, 1400}, {1950, 500, 300, 300}},
                 kWindow,
                 {1916, 50},
                 true},
        PlaceRow{"RightSideFullGoesLeftOfTheMainWindow",
                 {0, 0, 1920, 1080},
                 {700, 100, 1100, 800},
                 {},
                 kWindow,
                 {492, 100},
                 true},
        PlaceRow{"LowMainWindowStillGetsTheColumnBesideIt",
                 {0, 0, 1920, 1080},
                 {100, 1000, 900, 80},
                 {},
                 kWindow,
                 {1008, 0},
                 true},
        PlaceRow{"NarrowScreenGoesOverTheMainWindowsRightPart",
                 kNarrow,
                 kNarrow,
                 {},
                 kWindow,
                 {1072, 24},
                 true},
        PlaceRow{"NarrowScreenStacksOverTheMainWindow",
                 kNarrow,
                 kNarrow,
                 Column(1072, 24, 1),
                 kWindow,
                 {1072, 182},
                 true},
        PlaceRow{"NarrowScreenFullColumnMovesLeft",
                 kNarrow,
                 kNarrow,
                 Column(1072, 24, 6),
                 kWindow,
                 {864, 24},
                 true},
        PlaceRow{"SecondScreenToTheRight",
                 {1920, 0, 1280, 1024},
                 {2000, 100, 600, 500},
                 {},
                 kWindow,
                 {2608, 100},
                 true},
        PlaceRow{"FullScreenCascadesFromTheLastWindow",
                 {0, 0, 400, 300},
                 {0, 0, 400, 300},
                 {{0, 0, 400, 300}, {50, 40, 200, 150}},
                 kWindow,
                 {74, 64},
                 false},
        PlaceRow{"CascadeStartsAgainAtTheEdgesItWouldLeave",
                 {0, 0, 400, 300},
                 {0, 0, 400, 300},
                 {{0, 0, 400, 300}, {190, 140, 200, 150}},
                 kWindow,
                 {0, 0},
                 false},
        PlaceRow{"LargerThanTheScreenStartsAtItsTopLeft",
                 {100, 50, 800, 600},
                 {100, 50, 800, 600},
                 {},
                 {1000, 700},
                 {100, 50},
                 false}));

// Windows placed one after the other, as a view opens them, never cover each
// other nor the main window while the screen has room.
TEST(NewWindowPosition, WindowsPlacedInTurnStayClearOfEachOther) {
    std::vector<ScreenRect> placed = {{1400, 300, 260, 180}, {1700, 40, 180, 400}};  // restored
    for (int i = 0; i < 30; ++i) {
        const ScreenSize size{180 + (i % 3) * 20, 120 + (i % 4) * 30};
        const ScreenPoint place = NewWindowPosition(kWide, kWideMain, placed, size);
        const ScreenRect rect{place.x, place.y, size.width, size.height};
        ASSERT_TRUE(Within(rect, kWide)) << i;
        ASSERT_FALSE(Overlap(rect, kWideMain)) << i;
        for (const ScreenRect& other : placed) ASSERT_FALSE(Overlap(rect, other)) << i;
        placed.push_back(rect);
    }
}

}  // namespace
