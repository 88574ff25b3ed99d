// The diagram window with seeded data: reading a period, zoom, full size,
// momentary values, single-value windows, the period dialog and printing.
// Pictures land in the build folder for people to look at.
#ifdef WETTER_HAVE_SIMULATOR

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <fstream>
#include <sstream>

#include "StationHome.h"
#include "app/CWetterDoc.h"
#include "display/DiagramGeometry.h"
#include "gui/app/CChildFrame.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CWetterApp.h"
#include "gui/display/CDarstellung.h"
#include "gui/display/CSensorDialog.h"
#include "gui/display/CWetterView.h"
#include "gui/ui/ColourValue.h"
#include "platform/Clock.h"
#include "sim/SeedData.h"
#include "storage/CAktuell.h"

namespace {

constexpr int kInterval = 300;
// Curve colours of the seeded sensors (Windows values): a red and a blue.
constexpr std::uint32_t kTemperatureColour = 0x0000C8;
constexpr std::uint32_t kHumidityColour = 0xC80000;
// A green and a magenta for the third and fourth curve.
constexpr std::uint32_t kPressureColour = 0x00A000;
constexpr std::uint32_t kWindColour = 0xB400B4;

QString Screenshot(const char* name) {
    const QString folder = WETTER_SCREENSHOT_DIR;
    QDir().mkpath(folder);
    return folder + "/" + name;
}

int CountPixels(const QImage& image, const QColor& colour, int tolerance = 40) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                ++count;
        }
    return count;
}

// A station that only shows its stored data: three days of TE and FE with six
// hours of gap lines in the middle.
class DiagramViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_end = orbsim::LastBoundaryAtOrBefore(std::time(nullptr) - 60, kInterval);
        ASSERT_TRUE(Seed(m_end));
        m_home.WriteStation("[Programmstart]\nStart=0\n", kInterval);
        m_home.folder.Write("wetterdefine.ini",
                            "[TE]\nName=Temperature\nUnit=\xB0"
                            "C\nNachKomma=1\nFaktor=1\n"
                            "Farbe=" +
                                std::to_string(kTemperatureColour) +
                                "\nUntergrenze Wert=-50\nObergrenze Wert=100\n"
                                "Anzeige Maximum=Ja\nAnzeige Minimum=Ja\nAnzeige Durchschnitt=Ja\n"
                                "Anzeige Tendenz=Ja\n"
                                "[FE]\nName=Humidity\nUnit=%\nNachKomma=0\nFaktor=1\n"
                                "Farbe=" +
                                std::to_string(kHumidityColour) +
                                "\nUntergrenze Wert=0\nObergrenze Wert=100\n"
                                "Anzeige Maximum=Ja\nAnzeige Minimum=Ja\n"
                                "[LD]\nName=Pressure\nUnit=hPa\nNachKomma=1\nFaktor=1\nFarbe=" +
                                std::to_string(kPressureColour) +
                                "\n[WG]\nName=Wind speed\nUnit=m/s\nNachKomma=1\nFaktor=1\n"
                                "Farbe=" +
                                std::to_string(kWindColour) + "\n");
        // Every test starts without the layout an earlier one saved.
        QSettings("Norvika GmbH", "wetter").clear();
        auto ui = std::make_unique<ScriptedUi>();
        m_ui = ui.get();
        m_app = std::make_unique<CWetterApp>(m_home.folder.File("wetter"), std::move(ui));
        ASSERT_TRUE(m_app->InitInstance({"wetter"}));
        m_frame = m_app->MainFrame();
        m_frame->resize(1100, 700);
        ASSERT_FALSE(m_frame->Frames().isEmpty());
        m_frame->Frames().front()->showMaximized();
    }

    void TearDown() override {
        if (m_frame != nullptr) m_frame->close();
        m_app.reset();
        // The layout saved on closing must not reach the next test's program.
        QSettings("Norvika GmbH", "wetter").clear();
    }

    // Three days of the four sensors up to `end`, with six hours of gap lines.
    ::testing::AssertionResult Seed(std::time_t end) {
        orbsim::SeedOptions seed;
        seed.folder = m_home.DataFolder();
        seed.days = 3;
        seed.interval = kInterval;
        seed.sensors = {{"TE", 1}, {"FE", 0}, {"LD", 1}, {"WG", 1}};
        seed.end = end;
        // Files of a later end would hold records after this one.
        QDir(QString::fromStdString(m_home.DataFolder())).removeRecursively();
        const orbsim::SeedResult result = orbsim::SeedDataFolder(seed);
        if (!result.ok) return ::testing::AssertionFailure() << result.error;
        WriteGap(result.files, end - 2 * 86400 + 6 * 3600, end - 2 * 86400 + 12 * 3600);
        return ::testing::AssertionSuccess();
    }

    static void WriteGap(const std::vector<std::string>& files, std::time_t from, std::time_t to) {
        std::vector<std::string> stamps;
        for (std::time_t t = from; t < to; t += kInterval) stamps.push_back(Stamp(t));
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream kept;
            std::string line;
            while (std::getline(in, line)) {
                bool cut = false;
                for (const std::string& stamp : stamps) {
                    if (!line.starts_with(stamp)) continue;
                    // What the program stores for records that never came.
                    kept << stamp << "TE-99999,FE-99999,\r\n";
                    cut = true;
                }
                if (!cut) kept << line << "\n";
            }
            in.close();
            std::ofstream(file, std::ios::binary | std::ios::trunc) << kept.str();
        }
    }

    CWetterView& View() { return m_frame->Frames().front()->View(); }

    // The period dialog's choice of a start and an end date.
    static PeriodChoice Between(std::time_t start, std::time_t end,
                                std::vector<std::string> identifiers) {
        PeriodChoice choice;
        choice.lastHours = false;
        choice.presentTime = false;
        choice.start = start;
        choice.end = end;
        choice.checkedIdentifiers = std::move(identifiers);
        return choice;
    }

    // "Get data" for the three seeded days with both sensors.
    void ShowThreeDays(CWetterView& view) {
        const PeriodChoice choice = Between(m_end - 3 * 86400, m_end, {"TE", "FE"});
        const PeriodAcceptance acceptance = AcceptPeriod(choice, std::time(nullptr));
        ASSERT_TRUE(acceptance.accepted) << acceptance.message;
        view.ApplyPeriodChoice(choice, acceptance);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
        QTest::qWait(50);
    }

    StationHome m_home;
    std::time_t m_end = 0;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<CWetterApp> m_app;
    CMainFrame* m_frame = nullptr;
};

TEST_F(DiagramViewTest, ThreeDaysAreReadAndDrawnWithTheirSingleValueWindows) {
    CWetterView& view = View();
    ShowThreeDays(view);
    EXPECT_FALSE(view.ProgressShown());
    ASSERT_EQ(view.SensorWindows().size(), 2u);
    EXPECT_TRUE(view.Title().startsWith("from ")) << view.Title().toStdString();
    EXPECT_TRUE(view.Action(CWetterView::Command::kWholeBack).isEnabled());
    EXPECT_FALSE(view.Action(CWetterView::Command::kAutoUpdate).isEnabled());

    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-3days.png")));
    EXPECT_GT(CountPixels(picture, ToQColor(kTemperatureColour)), 300);
    EXPECT_GT(CountPixels(picture, ToQColor(kHumidityColour)), 300);

    // A historic period: the value field has no current value.
    CSensorDialog& temperature = *view.SensorWindows().front();
    EXPECT_EQ(temperature.ValueField().text(), "-------");
    EXPECT_FALSE(temperature.RowText(SensorRow::kMaximum).isEmpty());
    EXPECT_TRUE(temperature.grab().save(Screenshot("single-value.png")));

    // A new period makes the windows again with the colour the user chose.
    temperature.Model().SetCurveColour(0x00AA00);
    ShowThreeDays(view);
    ASSERT_EQ(view.SensorWindows().size(), 2u);
    EXPECT_EQ(view.SensorWindows().front()->Model().CurveColour(), 0x00AA00u);

    // Definitions loaded again (a reconnect): the windows follow the new records.
    CWetterDoc& document = view.Document();
    document.LoadSensorDefinitions();
    EXPECT_EQ(view.SensorWindows().front()->Model().Sensor(), document.FindSensor("TE"));
    view.UpdateView();
    QTest::qWait(300);
    EXPECT_TRUE(m_ui->shown.empty()) << m_ui->shown.front().text;
}

TEST_F(DiagramViewTest, DraggingZoomsAndAClickReturns) {
    CWetterView& view = View();
    ShowThreeDays(view);
    const int w = view.width(), h = view.height();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(w / 3, h / 5));
    QTest::mouseMove(&view, QPoint(w / 2, h * 4 / 5));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(w / 2, h * 4 / 5));
    EXPECT_TRUE(view.Zoom().ZoomActive());
    EXPECT_TRUE(view.Title().endsWith(" [Zoom]"));
    const QImage zoomed = view.grab().toImage();
    EXPECT_TRUE(zoomed.save(Screenshot("diagram-zoomed.png")));
    EXPECT_GT(CountPixels(zoomed, ToQColor(kTemperatureColour)), 200);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(w / 2, h / 2));
    EXPECT_FALSE(view.Zoom().ZoomActive());
    EXPECT_FALSE(view.Title().endsWith(" [Zoom]"));

    // Cursor values: the windows show the point under the mouse, in small print.
    view.Action(CWetterView::Command::kShowSingleValues).trigger();
    QTest::mouseMove(&view, QPoint(w / 2, h / 2));
    view.repaint();
    const QString cursorText = view.SensorWindows().front()->ValueField().text();
    EXPECT_TRUE(cursorText.contains("\n")) << cursorText.toStdString();
    view.Action(CWetterView::Command::kShowSingleValues).trigger();
    EXPECT_EQ(view.SensorWindows().front()->ValueField().text(), "-------");
}

TEST_F(DiagramViewTest, FullSizeAndNavigation) {
    CWetterView& view = View();
    ShowThreeDays(view);
    view.Action(CWetterView::Command::kFullSize).trigger();
    EXPECT_TRUE(view.grab().save(Screenshot("diagram-fullsize.png")));

    const std::time_t end = view.Period().end;
    view.Action(CWetterView::Command::kHalfBack).trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    EXPECT_EQ(view.Period().end, end - 3 * 86400 / 2);
    view.Action(CWetterView::Command::kStartingTime).trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    EXPECT_EQ(view.Period().end, end);
}

// The AWEKAS sunshine hours come from the first diagram's series of today,
// or, while it shows momentary values, from the current value.
TEST_F(DiagramViewTest, SunshineSecondsComeFromTheSeriesOfTheFirstDiagram) {
    CWetterView& view = View();
    CWetterDoc& document = view.Document();
    m_home.folder.Write("wetterdefine.ini",
                        "[TE]\nName=Temperature\nNachKomma=1\nFaktor=1\n"
                        "[FE]\nName=Humidity\nNachKomma=0\nFaktor=1\n"
                        "Anzeige Aktivitaet=Ja\nAktivitaet Auswahl=0\nAktivitaet Wert=0\n");
    document.LoadSensorDefinitions();
    ShowThreeDays(view);
    if (LocalTime(m_end).tm_mday != LocalTime(std::time(nullptr)).tm_mday)
        GTEST_SKIP() << "the seeded days end yesterday: run just after midnight";

    // Humidity is always at or above 0 %: active over the whole period read.
    const std::optional<std::int32_t> seconds = document.SunshineSeconds("FE");
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GT(*seconds, 2 * 86400);
    EXPECT_EQ(document.SunshineSeconds("TE"), 0) << "no activity settings, no activity";
    EXPECT_EQ(document.SunshineSeconds("SO"), std::nullopt) << "no such series";

    PeriodChoice choice;
    choice.momentary = true;
    choice.checkedIdentifiers = {"FE"};
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    EXPECT_EQ(document.SunshineSeconds("FE"), std::nullopt);
}

TEST_F(DiagramViewTest, WithoutSensorsTheLastDayIsShownEmpty) {
    CWetterView& view = View();
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-empty.png")));
    EXPECT_EQ(view.Title(), "All momentary values");
    EXPECT_TRUE(view.SensorWindows().empty());
}

TEST_F(DiagramViewTest, MomentaryValuesGrowWithEachRecord) {
    CWetterView& view = View();
    CWetterDoc& document = view.Document();
    PeriodChoice choice;
    choice.momentary = true;
    choice.checkedIdentifiers = {"TE", "FE"};
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_EQ(view.SensorWindows().size(), 2u);
    EXPECT_EQ(view.Period().dataMode, 1) << "the next dialog shows maximum values";

    const std::time_t now = std::time(nullptr);
    for (int i = 0; i < 60; ++i) {
        const std::time_t t = now - (60 - i) * 60;
        for (const auto& current : document.Sensors().CurrentValues()) {
            const float value = current->m_identifier == "TE" ? 12.0f + 4.0f * std::sin(i / 9.0f)
                                                              : 60.0f + 15.0f * std::cos(i / 7.0f);
            current->SetValue(value, t);
        }
        view.UpdateView();
    }
    QTest::qWait(400);
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-momentary.png")));
    EXPECT_GT(CountPixels(picture, ToQColor(kTemperatureColour)), 100);
    EXPECT_NE(view.SensorWindows().front()->ValueField().text(), "-------");
}

// A logger read-out sets no current value: until a live record comes the
// windows say so instead of showing the missing marker.
TEST_F(DiagramViewTest, AfterOnlyLoggerRecordsTheSingleValueWindowsShowNoValue) {
    CWetterView& view = View();
    PeriodChoice choice;
    choice.momentary = true;
    choice.checkedIdentifiers = {"TE", "FE"};
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_EQ(view.SensorWindows().size(), 2u);
    view.Document().ProcessLine(Stamp(std::time(nullptr) - 60) + "TE12.5,FE80,\r\n", true, true);
    view.UpdateView();
    QTest::qWait(300);
    for (const auto& window : view.SensorWindows())
        EXPECT_EQ(window->ValueField().text().toStdString(), "-------");
    EXPECT_TRUE(
        view.SensorWindows().front()->grab().save(Screenshot("sensor-window-logger-only.png")));
}

TEST_F(DiagramViewTest, PeriodDialogRefusesAFuturePeriodAndKeepsItsSensors) {
    CWetterView& view = View();
    AppContext& context = view.Document().Context();
    CDarstellung dialog(view.Period(), view.Document().Sensors(), {"FE"}, false, context.clock,
                        context.ui, "wetter");
    dialog.show();
    ASSERT_EQ(dialog.SensorList().topLevelItemCount(), 4);
    EXPECT_EQ(dialog.SensorList().topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.SensorList().topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(dialog.MomentaryBox().isEnabled()) << "no station connected";
    EXPECT_TRUE(dialog.grab().save(Screenshot("period-dialog.png")));

    dialog.StartDateButton().setChecked(true);
    dialog.SetStart(std::time(nullptr) + 3600);
    dialog.accept();
    ASSERT_EQ(m_ui->shown.size(), 1u);
    EXPECT_EQ(m_ui->shown.front().text, "Period of time is newer than present time!");
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
}

TEST_F(DiagramViewTest, DamagedDataTinyWindowsAndRemovedSensorsAreShownAsFarAsPossible) {
    // Garbage, a torn line, a very long line and values no sensor measures.
    const std::string file = m_home.DataFolder() + "/" + orbsim::DataFileName(m_end, ".orb");
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "\x01\xFFgarbage;;;\r\n"
            << Stamp(m_end - 600).substr(0, 7) << "\r\n"
            << std::string(100000, '7') << "\r\n"
            << Stamp(m_end + kInterval) << "TE1e38,FE-0,\r\n";
    }
    CWetterView& view = View();
    ShowThreeDays(view);
    ASSERT_EQ(view.SensorWindows().size(), 2u);
    for (QSize size : {QSize(3, 3), QSize(40, 12), QSize(1, 600)}) {
        view.resize(size);
        EXPECT_FALSE(view.grab().isNull());
    }

    view.Document().DeleteSensor("TE");
    ASSERT_EQ(view.SensorWindows().size(), 1u);
    EXPECT_EQ(view.SensorIdentifiers(), std::vector<std::string>{"FE"});
    EXPECT_FALSE(view.grab().isNull());

    // A month without a data file.
    const PeriodChoice choice = Between(m_end - 30 * 86400, m_end - 20 * 86400, {"FE"});
    m_ui->answers.push_back(MsgAnswer::Ignore);
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    EXPECT_FALSE(view.ProgressShown());
    ASSERT_FALSE(m_ui->shown.empty());
    EXPECT_NE(m_ui->shown.front().text.find("could not be opened!"), std::string::npos);
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(DiagramViewTest, PrintingToAPdfGivesOnePageWithTheDiagram) {
    CWetterView& view = View();
    ShowThreeDays(view);
    const QString pdf = QString::fromStdString(m_home.folder.File("diagram.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(view.Print(printer));

    const QString prefix = QString::fromStdString(m_home.folder.File("page"));
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "60", pdf, prefix});
    ASSERT_TRUE(render.waitForFinished(20000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QDir folder(QString::fromStdString(m_home.folder.File("")));
    const QStringList pages = folder.entryList({"page*.png"});
    ASSERT_EQ(pages.size(), 1) << "one page";
    const QImage page(folder.filePath(pages.front()));
    EXPECT_GT(CountPixels(page, ToQColor(kTemperatureColour), 90), 50);
    EXPECT_GT(CountPixels(page, ToQColor(kHumidityColour), 90), 50);
}

// Where the painted picture holds a colour, left and right, inside the plot.
struct Extent {
    int left = -1;
    int right = -1;
};
Extent ColourExtent(const QImage& image, const CanvasRect& plot, const QColor& colour) {
    Extent extent;
    for (int x = std::max(plot.left, 0); x <= std::min(plot.right, image.width() - 1); ++x)
        for (int y = std::max(plot.top, 0); y <= std::min(plot.bottom, image.height() - 1); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) >
                40)
                continue;
            if (extent.left < 0) extent.left = x;
            extent.right = x;
            break;
        }
    return extent;
}

// The curve reaches from where the period's data begin to where they end,
// and the time axis spans the period's data (no collapsed axis of a few seconds).
::testing::AssertionResult CurveSpansThePeriod(CWetterView& view, std::time_t dataEnd) {
    const QImage picture = view.grab().toImage();
    const DiagramGeometry& geometry = view.Geometry();
    const DiagramPeriod& period = view.Period();
    if (!geometry.valid) return ::testing::AssertionFailure() << "no time axis";
    const std::time_t dataSpan = std::min(period.end, dataEnd) - period.start;
    if (geometry.totalSeconds < dataSpan - kInterval)
        return ::testing::AssertionFailure() << "the axis spans " << geometry.totalSeconds
                                             << " s of " << dataSpan << " s of data";
    const Extent curve = ColourExtent(picture, geometry.plot, ToQColor(kTemperatureColour));
    const int slack = (geometry.plot.right - geometry.plot.left) / 30;
    const int from = geometry.XAt(period.start);
    const int to = geometry.XAt(std::min(period.end, dataEnd));
    if (curve.left < 0) return ::testing::AssertionFailure() << "no curve";
    if (curve.left > from + slack || curve.right < to - slack)
        return ::testing::AssertionFailure()
               << "the curve runs from x " << curve.left << " to " << curve.right
               << ", the data from " << from << " to " << to;
    return ::testing::AssertionSuccess();
}

// Stored data that end an hour ago, a 24-hour diagram, and the navigation keys
// pressed in turn: every picture shows the curve over the period it names.
TEST_F(DiagramViewTest, NavigationKeysLeaveACurveAcrossThePeriodTheyName) {
    const std::time_t dataEnd =
        orbsim::LastBoundaryAtOrBefore(std::time(nullptr) - 3600, kInterval);
    ASSERT_TRUE(Seed(dataEnd));
    CWetterView& view = View();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    PeriodChoice choice;
    choice.hours = 24;
    choice.checkedIdentifiers = {"TE"};
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    ASSERT_TRUE(CurveSpansThePeriod(view, dataEnd));

    struct Key {
        const char* name;
        Qt::Key key;
    };
    for (const Key& key :
         {Key{"whole back", Qt::Key_PageUp}, Key{"starting time", Qt::Key_Home},
          Key{"half back", Qt::Key_Left}, Key{"whole back", Qt::Key_PageUp},
          Key{"whole forwards", Qt::Key_PageDown}, Key{"half forwards", Qt::Key_Right},
          Key{"starting time", Qt::Key_Home}}) {
        SCOPED_TRACE(key.name);
        const std::time_t end = view.Period().end;
        QTest::keyClick(&view, key.key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
        QTest::qWait(20);
        if (key.key != Qt::Key_Home) {
            EXPECT_NE(view.Period().end, end) << "the key was not taken";
        }
        EXPECT_TRUE(CurveSpansThePeriod(view, dataEnd));
    }
    EXPECT_TRUE(view.Title().startsWith("Last 24 h since")) << view.Title().toStdString();
    EXPECT_TRUE(view.grab().save(Screenshot("diagram-after-navigation.png")));
}

TEST_F(DiagramViewTest, WheelZoomsAroundThePointerAndBackspaceStepsOut) {
    CWetterView& view = View();
    ShowThreeDays(view);
    view.setFocus();
    auto wheel = [&](int x, int notches) {
        const QPointF at(x, view.height() / 2);
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
        view.grab();  // painted: the geometry follows
    };
    const DiagramGeometry whole = view.Geometry();
    const int x = (whole.plot.left + 3 * whole.plot.right) / 4;
    const double timeAtPointer = whole.TimeAt(x);
    for (int i = 0; i < 3; ++i) wheel(x, 1);
    ASSERT_TRUE(view.Zoom().Window());
    EXPECT_TRUE(view.Title().endsWith(" [Zoom]"));
    const DiagramZoomWindow zoomed = *view.Zoom().Window();
    EXPECT_NEAR(zoomed.Span(), whole.totalSeconds * 0.512, 120);
    // The time under the pointer stays under it.
    EXPECT_NEAR(view.Geometry().TimeAt(x), timeAtPointer, whole.totalSeconds / 200);
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-wheel-zoom.png")));
    EXPECT_GT(CountPixels(picture, ToQColor(kTemperatureColour)), 300);
    // The drag rectangle still zooms within the wheel zoom.
    const CanvasRect plot = view.Geometry().plot;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(plot.left + 50, plot.top + 20));
    QTest::mouseMove(&view, QPoint(plot.left + 250, plot.bottom - 20));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(plot.left + 250, plot.bottom - 20));
    ASSERT_TRUE(view.Zoom().Window());
    EXPECT_LT(view.Zoom().Window()->Span(), zoomed.Span());

    // Backspace steps back through the zooms, then to the whole period.
    QTest::keyClick(&view, Qt::Key_Backspace);
    ASSERT_TRUE(view.Zoom().Window());
    EXPECT_EQ(*view.Zoom().Window(), zoomed);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_FALSE(view.Zoom().ZoomActive());
    EXPECT_FALSE(view.Title().endsWith(" [Zoom]"));
    // As far as the wheel goes: never under the shortest span, and out again.
    for (int i = 0; i < 80; ++i) wheel(x, 1);
    EXPECT_GE(view.Zoom().Window()->Span(), DiagramZoom::kMinSpanSeconds);
    EXPECT_FALSE(view.grab().isNull());
    for (int i = 0; i < 80 && view.Zoom().ZoomActive(); ++i) wheel(x, -1);
    EXPECT_FALSE(view.Zoom().ZoomActive());
}

TEST_F(DiagramViewTest, HoveringShowsTheTimeAndEverySensorsValue) {
    CWetterView& view = View();
    ShowThreeDays(view);
    const CanvasRect plot = view.Geometry().plot;
    QTest::mouseMove(&view, QPoint((plot.left + plot.right) / 3, (plot.top + plot.bottom) / 2));
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-hover.png")));
    const QStringList lines = view.HoverLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[1].startsWith("Temperature: ") && lines[1].endsWith(QString::fromUtf8("°C")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Humidity: ") && lines[2].endsWith("%"))
        << lines[2].toStdString();
    // Over the gap lines the values are missing, not made up.
    const int gapX = view.Geometry().XAt(m_end - 2 * 86400 + 9 * 3600);
    QTest::mouseMove(&view, QPoint(gapX, (plot.top + plot.bottom) / 2));
    view.grab();
    ASSERT_EQ(view.HoverLines().size(), 3);
    EXPECT_EQ(view.HoverLines()[1], "Temperature: -------");
    // Leaving the diagram takes the values away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_TRUE(view.HoverLines().isEmpty());
}

TEST_F(DiagramViewTest, EveryCurveHasALegendEntryInItsColour) {
    CWetterView& view = View();
    PeriodChoice choice;
    choice.hours = 48;
    choice.checkedIdentifiers = {"TE", "FE", "LD", "WG"};
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    ASSERT_EQ(view.SensorWindows().size(), 4u);
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-legend-4-sensors.png")));
    // Above the plot only texts are drawn: the axis units and the legends.
    const QImage top = picture.copy(0, 0, picture.width(), view.Geometry().plot.top);
    for (std::uint32_t colour : {kTemperatureColour, kHumidityColour, kPressureColour, kWindColour})
        EXPECT_GT(CountPixels(top, ToQColor(colour)), 15) << std::hex << colour;

    // New single-value windows do not cover each other.
    const std::vector<CSensorDialog*> windows = view.SensorWindows();
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (std::size_t j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()))
                << i << " and " << j;
}

TEST_F(DiagramViewTest, APeriodWithoutDataSaysSoInItsOwnTitle) {
    CWetterView& view = View();
    ShowThreeDays(view);
    const PeriodChoice choice = Between(m_end - 10 * 86400, m_end - 9 * 86400, {"TE"});
    m_ui->answers.push_back(MsgAnswer::Ok);
    view.ApplyPeriodChoice(choice, AcceptPeriod(choice, std::time(nullptr)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReady(); }, 10000));
    ASSERT_TRUE(view.Period().noData);
    const std::string asked = FormatLocalTime(choice.start, "%d.%m.%y (%H:%M:%S)");
    EXPECT_TRUE(view.Title().toStdString().find(asked) != std::string::npos)
        << view.Title().toStdString();
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(picture.save(Screenshot("diagram-no-data.png")));
    EXPECT_EQ(CountPixels(picture, ToQColor(kTemperatureColour)), 0);
    // The axis is the period's, not another one's.
    const DiagramGeometry& geometry = view.Geometry();
    ASSERT_TRUE(geometry.valid);
    EXPECT_LE(geometry.TimeAt(geometry.plot.left), choice.start);
    EXPECT_GE(geometry.TimeAt(geometry.plot.right), choice.end - 60);
    EXPECT_LT(geometry.totalSeconds, 2 * 86400);
}

TEST_F(DiagramViewTest, SavedAsSvgTheDiagramRendersAsOnScreen) {
    CWetterView& view = View();
    ShowThreeDays(view);
    const QString svg = Screenshot("diagram-export.svg");
    ASSERT_TRUE(view.SavePicture(svg.toStdString()));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(view.size(), QImage::Format_RGB32);
    rendered.fill(Qt::white);
    QPainter painter(&rendered);
    renderer.render(&painter);
    painter.end();
    EXPECT_TRUE(rendered.save(Screenshot("diagram-export-svg.png")));
    // Drawn smooth, the curves keep fewer pixels of their exact colour than on screen.
    EXPECT_GT(CountPixels(rendered, ToQColor(kTemperatureColour)), 150);
    EXPECT_GT(CountPixels(rendered, ToQColor(kHumidityColour)), 150);

    EXPECT_FALSE(view.SavePicture("/nonexistent-folder/diagram.svg"));
    ASSERT_FALSE(m_ui->shown.empty());
    EXPECT_NE(m_ui->shown.back().text.find("/nonexistent-folder/diagram.svg"), std::string::npos);
}

TEST_F(DiagramViewTest, TheDiagramsFrameShowsTheProgramsIcon) {
    ShowThreeDays(View());
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.pixmap(32, 32).isNull()) << "the program has an icon of its own";
    const QImage own = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(m_frame->Frames().front()->windowIcon().pixmap(32, 32).toImage(), own);
}

TEST_F(DiagramViewTest, ColourDialogsOpenOnTheColourInUse) {
    CWetterView& view = View();
    ShowThreeDays(view);
    m_ui->colour = 0x123456;
    view.Action(CWetterView::Command::kBackground).trigger();
    view.Action(CWetterView::Command::kBackground).trigger();
    view.Action(CWetterView::Command::kGrid).trigger();
    EXPECT_EQ(m_ui->coloursOffered, (std::vector<std::uint32_t>{0xFFFFFF, 0x123456, 0}));
}

}  // namespace

#endif
