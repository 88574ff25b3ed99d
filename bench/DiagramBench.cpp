// One paint of the diagram view: six sensors of 366 points each (a year of
// daily means) with both value axes, grid, legends and labels, on a 1200x800
// image through the Qt canvas, as the view paints on every mouse move. The
// hover overlay over such a paint kept as a picture. And a year of one-minute
// records in the diagram window, from "Get data" to the finished paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "../tests/support/ScriptedUi.h"
#include "QuietSeams.h"
#include "YearOfData.h"
#include "app/AppContext.h"
#include "app/CWetterDoc.h"
#include "comm/ProcessValues.h"
#include "display/CDiagramm.h"
#include "display/DiagramHover.h"
#include "display/DiagramScene.h"
#include "display/DiagramZoom.h"
#include "display/SensorWindowModel.h"
#include "gui/display/CWetterView.h"
#include "gui/platform/QtEventQueue.h"
#include "gui/ui/QtCanvas.h"
#include "model/CSensoren.h"
#include "model/ErrorLog.h"
#include "platform/IniProfile.h"
#include "platform/ProgramPaths.h"
#include "platform/SystemClock.h"

namespace {

constexpr int kSensors = 6;
constexpr int kPoints = 366;
constexpr std::uint32_t kColours[kSensors] = {0x0000DC, 0xB40000, 0x008C00,
                                              0x0080C0, 0x800080, 0x606060};

struct Sensor {
    std::vector<CDaten> points;
    float max = 0;
    float min = 0;
};

std::vector<Sensor> MakeSensors() {
    const std::time_t start = 1704067200;  // 2024-01-01
    std::vector<Sensor> sensors(kSensors);
    for (int s = 0; s < kSensors; ++s) {
        Sensor& sensor = sensors[s];
        sensor.min = -10.0f * s;
        sensor.max = 30.0f + 20.0f * s;
        for (int i = 0; i < kPoints; ++i) {
            const double phase = 2 * M_PI * i / 365 + s;
            const float value =
                i % 50 == 49 ? -99999.0f
                             : static_cast<float>(sensor.min + (sensor.max - sensor.min) *
                                                                   (0.5 + 0.4 * std::sin(phase)));
            sensor.points.emplace_back(start + static_cast<std::time_t>(i) * 86400, value);
        }
    }
    return sensors;
}

void Paint(QImage& image, const std::vector<Sensor>& sensors, int cursorX, int mode) {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    const CanvasRect client = {0, 0, image.width(), image.height()};
    canvas.FillRect(client, 0xFFFFFF);
    CDiagramm diagram(canvas, client, 0x808080, false, {2, 2, 1});
    for (int s = 0; s < kSensors; ++s) {
        const Sensor& sensor = sensors[s];
        if (s < 2) {
            diagram.DrawValueAxis(sensor.max, sensor.min, "unit", "name", kColours[s], s == 0);
        }
        diagram.AddLegend("Sensor " + std::to_string(s + 1), kColours[s], s + 1);
    }
    for (int s = kSensors - 1; s >= 0; --s) {
        const Sensor& sensor = sensors[s];
        benchmark::DoNotOptimize(diagram.DrawCurve(sensor.points, sensor.max - sensor.min,
                                                   sensor.min, kColours[s], mode, cursorX, true,
                                                   true));
    }
    diagram.DrawLabels();
}

void BM_DiagramPaint(benchmark::State& state) {
    const auto sensors = MakeSensors();
    QImage image(1200, 800, QImage::Format_RGB32);
    int cursorX = 0;
    for (auto _ : state) {
        Paint(image, sensors, cursorX, static_cast<int>(state.range(0)));
        cursorX = (cursorX + 7) % image.width();
    }
}
BENCHMARK(BM_DiagramPaint)->Arg(0)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramPaint)->Arg(CDiagramm::kDots)->ArgName("dots")->Unit(benchmark::kMillisecond);

// The view keeps the painted diagram as a picture; a mouse move only copies it
// and paints the overlay.
void BM_DiagramHover(benchmark::State& state) {
    const auto sensors = MakeSensors();
    std::vector<std::unique_ptr<CSensoren>> definitions;
    std::vector<std::unique_ptr<SensorWindowModel>> windows;
    std::vector<DiagramCurve> curves;
    for (int s = 0; s < kSensors; ++s) {
        auto& sensor = definitions.emplace_back(std::make_unique<CSensoren>());
        sensor->m_name = "Sensor " + std::to_string(s + 1);
        sensor->m_unit = "unit";
        sensor->m_colour = kColours[s];
        sensor->m_decimals = 1;
        sensor->m_showMaxScale = sensor->m_showMinScale = true;
        sensor->m_scalingRange = 1;
        sensor->m_maxScale = static_cast<int>(sensors[s].max);
        sensor->m_minScale = static_cast<int>(sensors[s].min);
        auto& window = windows.emplace_back(std::make_unique<SensorWindowModel>(s, sensor.get()));
        window->SetYScale(SensorWindowModel::kYScaleDefault);
        curves.push_back({window.get(), sensors[s].points, nullptr});
    }
    QImage picture(1200, 800, QImage::Format_RGB32);
    const CanvasRect client = {0, 0, picture.width(), picture.height()};
    DiagramGeometry geometry;
    {
        QPainter painter(&picture);
        QtCanvas canvas(painter);
        canvas.FillRect(client, 0xFFFFFF);
        DiagramSceneOptions options;
        options.gridColour = 0x808080;
        options.settings = {2, 2, 1};
        geometry = DiagramScene::Paint(canvas, client, options, curves).geometry;
    }
    QImage screen(picture.size(), QImage::Format_RGB32);
    int mouseX = 0;
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, picture);
        QtCanvas canvas(painter);
        const DiagramHover hover = FindHover(geometry, curves, mouseX, false, 0x808080);
        PaintHover(canvas, client, geometry, hover, 0x808080, 0xFFFFFF);
        mouseX = (mouseX + 7) % screen.width();
    }
}
BENCHMARK(BM_DiagramHover)->Unit(benchmark::kMillisecond);

// A diagram window over a year of one-minute records of six sensors.
struct YearView {
    YearView()
        : paths(bench::Data().Home() + "/wetter"),
          errorLog(paths.InFolder("ErrLog.txt"), clock, events, ui),
          context{profile, paths, clock, events, timers, ui, errorLog, process, nullptr},
          document(context) {
        document.SensorIdentifiers().assign(std::begin(bench::kIdentifiers),
                                            std::end(bench::kIdentifiers));
        document.LoadSensorDefinitions();
        document.SetLastStoredTime(bench::Data().LastRecord());
        view = std::make_unique<CWetterView>(document);
        view->resize(1200, 800);
        choice.lastHours = false;
        choice.presentTime = false;
        choice.start = bench::Local(2023, 1, 15);
        choice.end = choice.start + 366 * 86400;
        choice.checkedIdentifiers.assign(bench::kIdentifiers,
                                         bench::kIdentifiers + bench::kReadSensors);
    }
    bool Read() {
        view->ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
        while (!view->IsReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return view->SensorWindows().size() == bench::kReadSensors;
    }

    ProgramPaths paths;
    IniProfile profile;
    SystemClock clock;
    NoTimers timers;
    QtEventQueue events;
    ScriptedUi ui;
    ErrorLog errorLog;
    ProcessValues process;
    AppContext context;
    CWetterDoc document;
    std::unique_ptr<CWetterView> view;
    PeriodChoice choice;
};

// The diagram window reads 366 days of six sensors and paints them.
void BM_YearFromGetDataToPaint(benchmark::State& state) {
    YearView year;
    QImage image(1200, 800, QImage::Format_RGB32);
    bool read = true;
    for (auto _ : state) {
        read = year.Read() && read;
        year.view->render(&image);
    }
    if (!read) state.SkipWithError("the year was not read");
}
BENCHMARK(BM_YearFromGetDataToPaint)->Unit(benchmark::kMillisecond);

// One notch of the wheel over the year's diagram, from the event to the picture;
// in and out in turn, so that every step zooms.
void BM_ViewWheelZoomStep(benchmark::State& state) {
    YearView year;
    if (!year.Read()) return state.SkipWithError("the year was not read");
    QImage image(1200, 800, QImage::Format_RGB32);
    year.view->render(&image);
    const QPointF at(700, 400);
    int notch = 0;
    for (auto _ : state) {
        const int delta = notch++ % 8 < 4 ? 120 : -120;
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(year.view.get(), &wheel);
        year.view->render(&image);
    }
    if (!year.view->Geometry().valid) state.SkipWithError("nothing was painted");
}
BENCHMARK(BM_ViewWheelZoomStep)->Unit(benchmark::kMillisecond);

// The mouse moves over the year's diagram: the picture is kept, the hover
// line and values are painted over it.
void BM_ViewHoverRepaint(benchmark::State& state) {
    YearView year;
    if (!year.Read()) return state.SkipWithError("the year was not read");
    QImage image(1200, 800, QImage::Format_RGB32);
    year.view->render(&image);
    int x = 100;
    for (auto _ : state) {
        const QPointF at(x, 400);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(year.view.get(), &move);
        year.view->render(&image);
        x = 100 + (x + 7) % 1000;
    }
    if (year.view->HoverLines().isEmpty()) state.SkipWithError("no hover values were shown");
}
BENCHMARK(BM_ViewHoverRepaint)->Unit(benchmark::kMillisecond);

// The painter itself zoomed into series that hold every point of a year of
// ten-minute records (52,704 per sensor), a wheel step at a time.
void BM_ZoomedYearOfTenMinutePoints(benchmark::State& state) {
    const std::time_t start = 1704067200;  // 2024-01-01
    constexpr int kTenMinutePoints = 366 * 144;
    std::vector<std::unique_ptr<CSensoren>> definitions;
    std::vector<std::unique_ptr<SensorWindowModel>> windows;
    std::vector<std::vector<CDaten>> series(kSensors);
    std::vector<std::vector<CDaten>> zoomPoints(kSensors);
    std::vector<DiagramCurve> curves;
    for (int s = 0; s < kSensors; ++s) {
        for (int i = 0; i < kTenMinutePoints; ++i)
            series[s].emplace_back(start + static_cast<std::time_t>(i) * 600,
                                   static_cast<float>(10 * s + 5 * std::sin(i / 144.0)));
        auto& sensor = definitions.emplace_back(std::make_unique<CSensoren>());
        sensor->m_name = "Sensor " + std::to_string(s + 1);
        sensor->m_colour = kColours[s];
        auto& window = windows.emplace_back(std::make_unique<SensorWindowModel>(s, sensor.get()));
        window->SetYScale(SensorWindowModel::kYScaleDefault);
        curves.push_back({window.get(), series[s], &zoomPoints[s]});
    }
    QImage image(1200, 800, QImage::Format_RGB32);
    const CanvasRect client = {0, 0, image.width(), image.height()};
    DiagramSceneOptions options;
    options.settings = {2, 2, 1};
    const std::time_t end = start + static_cast<std::time_t>(kTenMinutePoints) * 600;
    int step = 0;
    for (auto _ : state) {
        // From the whole year down to about a day, around the middle.
        const double span = (end - start) * std::pow(DiagramZoom::kWheelFactor, step++ % 27);
        const std::time_t middle = start + (end - start) / 2;
        options.zoom = DiagramZoomWindow{middle - static_cast<std::time_t>(span / 2),
                                         middle + static_cast<std::time_t>(span / 2)};
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.FillRect(client, 0xFFFFFF);
        benchmark::DoNotOptimize(DiagramScene::Paint(canvas, client, options, curves));
    }
    if (zoomPoints[0].empty()) state.SkipWithError("no zoomed curve was drawn");
}
BENCHMARK(BM_ZoomedYearOfTenMinutePoints)->Unit(benchmark::kMillisecond);

}  // namespace

// Painting needs an application object; no display is needed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
