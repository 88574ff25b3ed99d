#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "UtcTime.h"
#include "display/DiagramScene.h"
#include "display/SensorWindowModel.h"
#include "model/CSensoren.h"

namespace {

using Kind = RecordingCanvas::Kind;

constexpr std::uint32_t kGrid = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Plot (49, 20)-(551, 420) with the recording canvas' 7 x 12 px characters.
constexpr CanvasRect kClient = {0, 0, 600, 442};
constexpr CanvasRect kPlot = {49, 20, 551, 420};
const std::time_t kStart = Utc(2024, 3, 10, 13, 0);

bool Overlap(const CanvasRect& a, const CanvasRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const CanvasPoint& p, const CanvasRect& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Sensors with a fixed axis of 0..100 and a series of `count` points 10 minutes
// apart whose values rise by 10 each.
class DiagramSceneTest : public ::testing::Test {
protected:
    void SetUp() override { UseUtcZone(); }

    DiagramCurve& Add(const std::string& name, std::uint32_t colour, int count = 10,
                      std::time_t step = 600) {
        auto& sensor = m_sensors.emplace_back(std::make_unique<CSensoren>());
        sensor->m_identifier = "S" + std::to_string(m_sensors.size());
        sensor->m_name = name;
        sensor->m_unit = "u" + std::to_string(m_sensors.size());
        sensor->m_colour = colour;
        sensor->m_showMaxScale = sensor->m_showMinScale = true;
        sensor->m_scalingRange = 1;
        sensor->m_maxScale = 100;
        sensor->m_minScale = 0;
        auto& window = m_windows.emplace_back(
            std::make_unique<SensorWindowModel>(static_cast<int>(m_windows.size()), sensor.get()));
        window->SetYScale(SensorWindowModel::kYScaleDefault);
        auto& points = m_points.emplace_back(std::make_unique<std::vector<CDaten>>());
        for (int k = 0; k < count; ++k) points->emplace_back(kStart + k * step, k * 10.0f);
        m_zoom.push_back(std::make_unique<std::vector<CDaten>>());
        m_curves.push_back({window.get(), *points, m_zoom.back().get()});
        return m_curves.back();
    }
    DiagramPaint Paint(const DiagramSceneOptions& options) {
        return DiagramScene::Paint(canvas, kClient, options, m_curves);
    }
    static DiagramSceneOptions Options() {
        DiagramSceneOptions options;
        options.gridColour = kGrid;
        options.backgroundColour = kWhite;
        options.now = kStart + 86400;
        return options;
    }

    RecordingCanvas canvas;
    std::vector<std::unique_ptr<CSensoren>> m_sensors;
    std::vector<std::unique_ptr<SensorWindowModel>> m_windows;
    std::vector<std::unique_ptr<std::vector<CDaten>>> m_points;
    std::vector<std::unique_ptr<std::vector<CDaten>>> m_zoom;
    std::vector<DiagramCurve> m_curves;
};

TEST_F(DiagramSceneTest, EveryCurveHasAVisibleLegendInItsColourClearOfOtherTexts) {
    // Names long enough that the later ones need a second and third row; a
    // series over two days puts dates into the row below the legends.
    const std::vector<std::string> names = {"Temperatur", "Luftdruck",   "Windgeschwindigkeit",
                                            "Regenmenge", "Luftfeuchte", "Sonnenscheindauer",
                                            "Taupunkt"};
    for (std::size_t count : {3u, 4u, 7u}) {
        canvas.Clear();
        m_curves.clear();
        m_sensors.clear();
        m_windows.clear();
        for (std::size_t i = 0; i < count; ++i)
            Add(names[i], 0x010101 * static_cast<std::uint32_t>(i + 1), 300);
        Paint(Options());

        const auto texts = canvas.CallsOf(Kind::kText);
        std::vector<RecordingCanvas::Call> legends;
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& call) {
                return call.text == names[i];
            });
            ASSERT_NE(found, texts.end()) << names[i] << " of " << count;
            EXPECT_EQ(found->colour, m_sensors[i]->m_colour) << names[i];
            EXPECT_GT(found->rect.Width(), 0) << names[i];
            EXPECT_TRUE(found->rect.left >= kPlot.left && found->rect.right <= kPlot.right)
                << names[i];
            legends.push_back(*found);
        }
        EXPECT_EQ(legends[0].rect, (CanvasRect{61, 2, 131, 14})) << "entry 1 stays";
        EXPECT_EQ(legends[1].rect, (CanvasRect{476, 2, 539, 14})) << "entry 2 stays";
        EXPECT_EQ(legends[2].rect.top, 2) << "the third fits between them";
        if (count == 7) EXPECT_GT(legends.back().rect.top, 26) << "rows below the dates";
        for (const auto& legend : legends) {
            for (const auto& other : texts) {
                if (&other == &*std::find_if(texts.begin(), texts.end(), [&](const auto& call) {
                        return call.text == legend.text;
                    }))
                    continue;
                EXPECT_FALSE(Overlap(legend.rect, other.rect))
                    << legend.text << " and " << other.text << " of " << count;
            }
        }
    }
}

TEST_F(DiagramSceneTest, ZoomShowsTheWindowFromItsStartAndLinesRunToThePlotEdges) {
    Add("A", 0x0000FF);
    DiagramSceneOptions options = Options();
    // From 13:15 to 14:05: points 2..6 inside, 1 and 7 just outside.
    options.zoom = DiagramZoomWindow{kStart + 900, kStart + 3900};
    const DiagramPaint paint = Paint(options);

    EXPECT_TRUE(paint.geometry.valid);
    EXPECT_EQ(paint.geometry.plot, kPlot);
    EXPECT_EQ(paint.geometry.axisStart, kStart + 900);
    EXPECT_DOUBLE_EQ(paint.geometry.totalSeconds, 3000);
    ASSERT_EQ(m_zoom[0]->size(), 5u);
    EXPECT_EQ(m_zoom[0]->front().m_start, kStart + 1200);
    EXPECT_EQ(m_zoom[0]->back().m_start, kStart + 3600);
    EXPECT_EQ(m_windows[0]->ZoomMin(), 20);
    EXPECT_EQ(m_windows[0]->ZoomMax(), 60);
    EXPECT_TRUE(paint.geometry.scales[0].shown);
    EXPECT_EQ(paint.geometry.scales[0].min, 20);
    EXPECT_EQ(paint.geometry.scales[0].span, 40);

    const auto lines = canvas.CallsOf(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0].points;
    for (const auto& p : points) EXPECT_TRUE(Inside(p, kPlot)) << p.x << ", " << p.y;
    // Newest first: from 7 (value 70, above the range) down to the right edge
    // at the top, through 6..2, and out at the bottom left towards 1.
    EXPECT_EQ(points.front().y, kPlot.top);
    EXPECT_EQ(points.back().y, kPlot.bottom);
    EXPECT_EQ(points.size(), 7u);
    // Point 2 (13:20) lies 5 of 50 minutes into the window.
    EXPECT_EQ(points[5], (CanvasPoint{49 + 502 / 10, 420}));

    // The time axis starts at the window, not at a rounded earlier time.
    const auto texts = canvas.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "13:20:00"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "13:10:00"), texts.end());
}

TEST_F(DiagramSceneTest, ZoomRangeComesFromTheWindowsPointsInsideTheBand) {
    const struct {
        const char* name;
        double bandLow, bandHigh;
        float min, max;
    } rows[] = {
        {"whole band: all points of the window", 0.0, 1.0, 20, 60},
        {"band 25..55: the points inside it", 0.25, 0.55, 30, 50},
        {"band given upside down", 0.55, 0.25, 30, 50},
        {"no point in the band: the band", 0.9, 0.95, 90, 95},
    };
    Add("A", 0x0000FF);
    m_points[0]->at(4).m_value = -99999.0f;  // a missing value in the window counts for nothing
    m_curves[0].points = *m_points[0];
    for (const auto& row : rows) {
        DiagramSceneOptions options = Options();
        options.zoom = DiagramZoomWindow{kStart + 900, kStart + 3900, row.bandLow, row.bandHigh};
        Paint(options);
        EXPECT_FLOAT_EQ(m_windows[0]->ZoomMin(), row.min) << row.name;
        EXPECT_FLOAT_EQ(m_windows[0]->ZoomMax(), row.max) << row.name;
    }
}

TEST_F(DiagramSceneTest, ZoomWindowWithoutPointsStillDrawsTheLineAcrossIt) {
    Add("A", 0x0000FF);
    DiagramSceneOptions options = Options();
    options.zoom = DiagramZoomWindow{kStart + 700, kStart + 800};  // between points 1 and 2
    Paint(options);
    EXPECT_TRUE(m_zoom[0]->empty());
    EXPECT_EQ(m_windows[0]->ZoomMin(), 0);
    EXPECT_EQ(m_windows[0]->ZoomMax(), 100) << "the whole normal range";
    const auto lines = canvas.CallsOf(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.front().x, kPlot.right);
    EXPECT_EQ(lines[0].points.back().x, kPlot.left);
}

TEST_F(DiagramSceneTest, BadZoomWindowsAreWidenedAndDrawInsideThePlot) {
    constexpr std::time_t kMax = std::numeric_limits<std::time_t>::max();
    constexpr std::time_t kMin = std::numeric_limits<std::time_t>::min();
    const DiagramZoomWindow rows[] = {
        {kStart + 1200, kStart + 1200},
        {kStart + 1200, kStart - 5000},
        {kMax, kMax},
        {kMin, kMin + 10},
        {kStart, kStart + 4'000'000'000LL},
    };
    Add("A", 0x0000FF);
    Add("B", 0xFF0000, 10, 1);
    for (const DiagramZoomWindow& window : rows) {
        canvas.Clear();
        DiagramSceneOptions options = Options();
        options.zoom = window;
        const DiagramPaint paint = Paint(options);
        EXPECT_GE(paint.geometry.totalSeconds, 1) << window.from;
        EXPECT_EQ(canvas.OpenSaves(), 0);
        for (const auto& line : canvas.CallsOf(Kind::kPolyline)) {
            for (const auto& p : line.points) EXPECT_TRUE(Inside(p, kPlot)) << window.from;
        }
    }
    EXPECT_EQ(DiagramScene::SaneWindow({100, 100}), (DiagramZoomWindow{100, 101}));
    EXPECT_EQ(DiagramScene::SaneWindow({-200, -300}), (DiagramZoomWindow{-200, -199}));
    const DiagramZoomWindow far = DiagramScene::SaneWindow({kMax, 0});
    EXPECT_EQ(far.to - far.from, 1);
    EXPECT_LT(far.from, kMax / 1000) << "far enough inside time_t to subtract point times";
}

TEST_F(DiagramSceneTest, GeometryIsWhatWasDrawn) {
    Add("A", 0x0000FF);
    Add("B", 0xFF0000, 0);  // no points: no curve
    const DiagramPaint paint = Paint(Options());
    EXPECT_TRUE(paint.geometry.valid);
    EXPECT_EQ(paint.geometry.plot, kPlot);
    EXPECT_EQ(paint.geometry.axisStart, kStart);
    EXPECT_DOUBLE_EQ(paint.geometry.totalSeconds, 5400);
    ASSERT_EQ(paint.geometry.scales.size(), 2u);
    EXPECT_TRUE(paint.geometry.scales[0].shown);
    EXPECT_EQ(paint.geometry.scales[0].min, 0);
    EXPECT_EQ(paint.geometry.scales[0].span, 100);
    EXPECT_FALSE(paint.geometry.scales[1].shown);
    // Point 3 at the place the geometry gives for its time.
    const auto lines = canvas.CallsOf(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[6].x, paint.geometry.XAt(kStart + 1800));
    ASSERT_EQ(paint.cursorPoints.size(), 2u);
}

TEST_F(DiagramSceneTest, EmptyDiagramShowsItsPeriodAndMessageWithoutUnitLabels) {
    const struct {
        const char* name;
        std::optional<std::pair<std::time_t, std::time_t>> period;
        std::time_t axisStart;
        double seconds;
    } rows[] = {
        {"24 hours up to now", std::nullopt, kStart, 86400},
        {"the asked period, its start rounded", std::pair{kStart + 1800, kStart + 3 * 86400},
         Utc(2024, 3, 10, 13, 0), 3 * 86400},
    };
    for (const auto& row : rows) {
        canvas.Clear();
        DiagramSceneOptions options = Options();
        options.emptyPeriod = row.period;
        options.message = "No data exist!";
        const DiagramPaint paint = Paint(options);
        EXPECT_TRUE(paint.geometry.valid) << row.name;
        EXPECT_EQ(paint.geometry.axisStart, row.axisStart) << row.name;
        EXPECT_DOUBLE_EQ(paint.geometry.totalSeconds, row.seconds) << row.name;
        for (const auto& text : canvas.Texts()) EXPECT_NE(text, "()") << row.name;
        const auto texts = canvas.CallsOf(Kind::kText);
        const auto message = std::find_if(texts.begin(), texts.end(), [](const auto& call) {
            return call.text == "No data exist!";
        });
        ASSERT_NE(message, texts.end()) << row.name;
        EXPECT_EQ(message->colour, kGrid);
        EXPECT_NEAR((message->rect.left + message->rect.right) / 2.0, 300, 1);
        EXPECT_NEAR((message->rect.top + message->rect.bottom) / 2.0, 220, 1);
    }
}

TEST_F(DiagramSceneTest, FullSizeLabelsStandOnABackgroundBox) {
    Add("A", 0x0000FF);
    for (bool full : {false, true}) {
        canvas.Clear();
        DiagramSceneOptions options = Options();
        options.fullSize = full;
        Paint(options);
        const auto& calls = canvas.Calls();
        int texts = 0, boxed = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind != Kind::kText) continue;
            ++texts;
            // The box is filled just before its text colour and text.
            for (std::size_t back = 1; back <= 2 && back <= i; ++back) {
                const auto& before = calls[i - back];
                if (before.kind == Kind::kFillRect && before.colour == kWhite &&
                    before.rect.left <= calls[i].rect.left &&
                    before.rect.right >= calls[i].rect.right &&
                    before.rect.top <= calls[i].rect.top &&
                    before.rect.bottom >= calls[i].rect.bottom)
                    ++boxed;
            }
        }
        EXPECT_GT(texts, 10);
        EXPECT_EQ(boxed, full ? texts : 0) << (full ? "full size" : "normal");
    }
}

TEST(DiagramSceneWindow, NeighboursOfTheWindowAreTakenWithIt) {
    std::vector<CDaten> points;
    for (int k = 0; k < 5; ++k) points.emplace_back(100 * k, 1.0f);  // 0, 100, ... 400
    const struct {
        std::time_t from, to;
        std::size_t first, count;
    } rows[] = {
        {150, 250, 1, 3}, {100, 300, 0, 5}, {-50, 50, 0, 2},
        {350, 900, 3, 2}, {120, 180, 1, 2}, {500, 600, 4, 1},
    };
    for (const auto& row : rows) {
        const auto span = DiagramScene::WindowWithNeighbours(points, {row.from, row.to});
        ASSERT_EQ(span.size(), row.count) << row.from << ".." << row.to;
        EXPECT_EQ(span.data(), points.data() + row.first) << row.from << ".." << row.to;
    }
    EXPECT_TRUE(DiagramScene::WindowWithNeighbours({}, {0, 10}).empty());
}

}  // namespace
