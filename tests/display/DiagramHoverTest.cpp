#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "UtcTime.h"
#include "display/DiagramHover.h"
#include "display/SensorWindowModel.h"
#include "model/CSensoren.h"

namespace {

using Kind = RecordingCanvas::Kind;

constexpr std::uint32_t kGrid = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr CanvasRect kClient = {0, 0, 600, 442};
const std::time_t kStart = Utc(2024, 3, 10, 13, 0);

// Two sensors over 13:00..14:00 on a plot 500 px wide (7.2 s per px), values 0..100.
class DiagramHoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseUtcZone();
        geometry.valid = true;
        geometry.plot = {50, 20, 550, 420};
        geometry.axisStart = kStart;
        geometry.totalSeconds = 3600;
        Add("Temp",
            "\xB0"
            "C",
            kRed, 1, {{kStart, 10.26f}, {kStart + 600, 20.5f}, {kStart + 1200, -99999.0f}});
        Add("Druck", "", kBlue, 0, {{kStart + 300, 50.0f}, {kStart + 3000, 75.0f}});
    }
    void Add(const char* name, const char* unit, std::uint32_t colour, int decimals,
             std::vector<CDaten> points) {
        auto& sensor = m_sensors.emplace_back(std::make_unique<CSensoren>());
        sensor->m_name = name;
        sensor->m_unit = unit;
        sensor->m_colour = colour;
        sensor->m_decimals = decimals;
        auto& window = m_windows.emplace_back(std::make_unique<SensorWindowModel>(0, sensor.get()));
        m_points.push_back(std::make_unique<std::vector<CDaten>>(std::move(points)));
        curves.push_back({window.get(), *m_points.back(), nullptr});
        geometry.scales.push_back({true, 0.0f, 100.0f});
    }
    std::vector<std::string> Texts(const DiagramHover& hover) const {
        std::vector<std::string> texts;
        for (const auto& line : hover.lines) texts.push_back(line.text);
        return texts;
    }

    DiagramGeometry geometry;
    std::vector<DiagramCurve> curves;
    RecordingCanvas canvas;
    std::vector<std::unique_ptr<CSensoren>> m_sensors;
    std::vector<std::unique_ptr<SensorWindowModel>> m_windows;
    std::vector<std::unique_ptr<std::vector<CDaten>>> m_points;
};

TEST_F(DiagramHoverTest, EachCurveShowsItsPointNearestInTimeAndTheLineSnapsToTheNearest) {
    const struct {
        const char* name;
        int mouseX;
        int x;  // snapped
        std::vector<std::string> lines;
    } rows[] = {
        // 13:03:36: Temp's 13:00 and Druck's 13:05; 13:05 is nearer.
        {"between points",
         80,
         91,
         {"10.03.24 13:05:00",
          "Temp: 10.3 \xB0"
          "C",
          "Druck: 50"}},
        {"on a point",
         133,
         133,
         {"10.03.24 13:10:00",
          "Temp: 20.5 \xB0"
          "C",
          "Druck: 50"}},
        {"a gap reads dashes", 220, 216, {"10.03.24 13:20:00", "Temp: -------", "Druck: 50"}},
        {"left of the plot: its left edge",
         -40,
         50,
         {"10.03.24 13:00:00",
          "Temp: 10.3 \xB0"
          "C",
          "Druck: 50"}},
        {"far right: the last points",
         5000,
         466,
         {"10.03.24 13:50:00", "Temp: -------", "Druck: 75"}},
    };
    for (const auto& row : rows) {
        const DiagramHover hover = FindHover(geometry, curves, row.mouseX, false, kGrid);
        ASSERT_TRUE(hover.valid) << row.name;
        EXPECT_EQ(hover.x, row.x) << row.name;
        EXPECT_EQ(Texts(hover), row.lines) << row.name;
        ASSERT_EQ(hover.lines.size(), 3u);
        EXPECT_EQ(hover.lines[0].colour, kGrid);
        EXPECT_EQ(hover.lines[1].colour, kRed);
        EXPECT_EQ(hover.lines[2].colour, kBlue);
    }
}

TEST_F(DiagramHoverTest, DotsSitOnTheCurvesAndNotOnGaps) {
    DiagramHover hover = FindHover(geometry, curves, 133, false, kGrid);
    EXPECT_EQ(hover.dots, (std::vector<DiagramHoverDot>{{{133, 338}, kRed}, {{91, 220}, kBlue}}));
    hover = FindHover(geometry, curves, 220, false, kGrid);
    ASSERT_EQ(hover.dots.size(), 1u) << "none on the missing value";
    EXPECT_EQ(hover.dots[0].colour, kBlue);
}

TEST_F(DiagramHoverTest, ZoomedItReadsTheZoomPoints) {
    std::vector<CDaten> zoom = {{kStart + 1800, 33.0f}};
    curves[0].zoomPoints = &zoom;
    const DiagramHover hover = FindHover(geometry, curves, 60, true, kGrid);
    ASSERT_TRUE(hover.valid);
    EXPECT_EQ(hover.lines[1].text,
              "Temp: 33.0 \xB0"
              "C");
}

TEST_F(DiagramHoverTest, NothingWithoutGeometryCurvesOrPoints) {
    EXPECT_FALSE(FindHover(DiagramGeometry{}, curves, 100, false, kGrid).valid);
    EXPECT_FALSE(FindHover(geometry, {}, 100, false, kGrid).valid);
    DiagramGeometry flat = geometry;
    flat.plot = {50, 20, 50, 420};
    EXPECT_FALSE(FindHover(flat, curves, 100, false, kGrid).valid);
    // Empty series, a curve not drawn, more curves than scales.
    m_points[0]->clear();
    curves[0].points = *m_points[0];
    geometry.scales[1].shown = false;
    EXPECT_FALSE(FindHover(geometry, curves, 100, false, kGrid).valid);
    geometry.scales.clear();
    EXPECT_FALSE(FindHover(geometry, curves, 100, false, kGrid).valid);
}

TEST_F(DiagramHoverTest, BoxStandsRightOfTheLineOrLeftWhereItWouldLeaveTheClientArea) {
    const struct {
        const char* name;
        int mouseX;
        bool right;
    } rows[] = {{"left half", 80, true}, {"near the right edge", 540, false}};
    for (const auto& row : rows) {
        canvas.Clear();
        const DiagramHover hover = FindHover(geometry, curves, row.mouseX, false, kGrid);
        PaintHover(canvas, kClient, geometry, hover, kGrid, kWhite);
        const auto line = canvas.CallsOf(Kind::kLine);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].points, (std::vector<CanvasPoint>{{hover.x, 20}, {hover.x, 420}}));
        EXPECT_EQ(line[0].colour, kGrid);
        EXPECT_EQ(canvas.CallsOf(Kind::kEllipse).size(), hover.dots.size());

        const auto fills = canvas.CallsOf(Kind::kFillRect);
        const auto frames = canvas.CallsOf(Kind::kRectangle);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(frames.size(), 1u);
        const CanvasRect box = fills[0].rect;
        EXPECT_EQ(frames[0].rect, box);
        EXPECT_EQ(fills[0].colour, kWhite);
        EXPECT_TRUE(box.left >= kClient.left && box.right <= kClient.right && box.top >= 0 &&
                    box.bottom <= kClient.bottom)
            << row.name;
        if (row.right) {
            EXPECT_GT(box.left, hover.x) << row.name;
        } else {
            EXPECT_LT(box.right, hover.x) << row.name;
        }
        const auto texts = canvas.CallsOf(Kind::kText);
        ASSERT_EQ(texts.size(), hover.lines.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, hover.lines[i].text);
            EXPECT_EQ(texts[i].colour, hover.lines[i].colour);
            EXPECT_TRUE(texts[i].rect.left > box.left && texts[i].rect.right < box.right &&
                        texts[i].rect.top > box.top && texts[i].rect.bottom < box.bottom);
            if (i > 0) EXPECT_GE(texts[i].rect.top, texts[i - 1].rect.bottom);
        }
        EXPECT_EQ(canvas.OpenSaves(), 0);
    }
}

TEST_F(DiagramHoverTest, BoxWiderThanTheClientAreaStaysAtItsLeftAndInvalidHoverPaintsNothing) {
    const DiagramHover hover = FindHover(geometry, curves, 300, false, kGrid);
    PaintHover(canvas, {0, 0, 60, 40}, geometry, hover, kGrid, kWhite);
    EXPECT_EQ(canvas.CallsOf(Kind::kFillRect).at(0).rect.left, 0);
    canvas.Clear();
    PaintHover(canvas, kClient, geometry, DiagramHover{}, kGrid, kWhite);
    EXPECT_TRUE(canvas.Calls().empty());
}

}  // namespace
