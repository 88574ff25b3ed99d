// The single-value window itself: its collapse button stays whole whatever the
// value field shows and however far the window is collapsed.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QToolButton>

#include "ScriptedUi.h"
#include "gui/display/CSensorDialog.h"
#include "model/CDaten.h"
#include "model/CSensoren.h"
#include "storage/CListGraph.h"

namespace {

QString Screenshot(const char* name) {
    const QString folder = WETTER_SCREENSHOT_DIR;
    QDir().mkpath(folder);
    return folder + "/" + name;
}

void MakeTemperature(CSensoren& sensor) {
    sensor.m_identifier = "TE";
    sensor.m_name = "Temperature outside";
    sensor.m_unit =
        "\xB0"
        "C";
    sensor.m_decimals = 1;
    sensor.m_colour = 0x0000C8;
    sensor.m_showMaximum = sensor.m_showMinimum = sensor.m_showMean = true;
}

CDaten Point(float value) {
    CDaten point;
    point.m_value = value;
    point.m_time = point.m_start = 1765450800;  // 11.12.25 11:00 UTC
    point.m_end = point.m_start + 1800;
    return point;
}

// The button inside the value field and the field inside the window, each
// whole; a button that sticks out is cut off where its parent ends.
void ExpectButtonWhole(const CSensorDialog& window, const char* state) {
    const QLabel& field = window.ValueField();
    const auto* button = field.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    const QRect inField = button->geometry();
    EXPECT_TRUE(field.rect().contains(inField))
        << state << ": button " << inField.x() << "," << inField.y() << " " << inField.width()
        << "x" << inField.height() << " in a field of " << field.width() << "x" << field.height();
    EXPECT_TRUE(window.rect().contains(field.geometry())) << state;
    // As large as its text asks for: a button sized for another font cuts its "_".
    EXPECT_GE(inField.width(), button->sizeHint().width()) << state;
    EXPECT_GE(inField.height(), button->sizeHint().height()) << state;
}

// The button takes its size when the window first shows; the value field
// changes its font afterwards, in either direction.
TEST(SensorDialog, CollapseButtonIsWholeInEveryModeAndState) {
    CSensoren sensor;
    MakeTemperature(sensor);
    SensorWindowSource source;
    source.currentValue = 21.4f;
    source.showsCurrentValue = true;

    struct Mode {
        const char* name;
        bool cursor;
        int dataMode;
    } const modes[] = {{"value", false, 0},
                       {"cursor", true, CListGraph::kMaximum},
                       {"cursor interval", true, CListGraph::kMean},
                       {"value again", false, 0}};
    for (const bool shownInCursorMode : {false, true}) {
        ScriptedUi ui;
        CSensorDialog window(1, &sensor, ui, nullptr);
        if (shownInCursorMode) {
            window.ShowCursorValue(Point(-12.3f), CListGraph::kMean);
        } else {
            window.UpdateDisplay(source);
        }
        window.show();
        for (const Mode& mode : modes) {
            if (mode.cursor) {
                window.ShowCursorValue(Point(-12.3f), mode.dataMode);
            } else {
                window.UpdateDisplay(source);
            }
            for (int state = 0; state < 3; ++state) {
                const std::string name = std::string(shownInCursorMode ? "first cursor, " : "") +
                                         mode.name + ", collapse state " + std::to_string(state);
                ExpectButtonWhole(window, name.c_str());
                window.CycleCollapseState();
            }
        }
        if (!shownInCursorMode) {
            window.ShowCursorValue(Point(-12.3f), CListGraph::kMean);
            EXPECT_TRUE(window.grab().save(Screenshot("sensor-window-cursor.png")));
            window.UpdateDisplay(source);
            window.CycleCollapseState();
            window.CycleCollapseState();
            EXPECT_TRUE(window.grab().save(Screenshot("sensor-window-value-only.png")));
        }
    }
}

}  // namespace
