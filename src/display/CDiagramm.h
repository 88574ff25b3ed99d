#pragma once

// CDiagramm ("diagram") paints a station's time-series diagram.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "model/CDaten.h"

class Profile;

// Station settings the painter reads ([ZwischenSchritteY], [ZwischenSchritteX]
// and [Display] of the station file); the view reads them, the painter is short-lived.
struct DiagramSettings {
    int minorStepsY = 1;  // [ZwischenSchritteY] Anzahl
    int minorStepsX = 1;  // [ZwischenSchritteX] Anzahl
    int lineWidth = 1;    // [Display] Linienstaerke

    // From the station file; a hand-edited value is kept within 1..20, so the
    // painter never draws thousands of lines.
    static DiagramSettings Read(Profile& profile, const std::string& stationFile);
};

// The painter of one paint: up to two value axes, a legend entry per sensor,
// one shared time axis and one curve per sensor, then the collected labels on
// top. Sizes derive from the target rectangle and the text extents of a
// 9-point font, so the output scales with the device. Owns no data.
class CDiagramm {
public:
    // The curve modes of DrawCurve.
    static constexpr int kDots = 1;

    CDiagramm(Canvas& canvas, const CanvasRect& clientRect, std::uint32_t axisColour, bool fullSize,
              const DiagramSettings& settings = {});
    virtual ~CDiagramm();
    CDiagramm(const CDiagramm&) = delete;
    CDiagramm& operator=(const CDiagramm&) = delete;

    // One value axis with its grid; `name` is not used. Labels in `colour`; an
    // empty unit gets no unit label.
    void DrawValueAxis(float max, float min, const std::string& unit, const std::string& name,
                       std::uint32_t colour, bool left);
    // Position 1 left, 2 right, 3 and more between them in the order added,
    // and in rows below the dates when the top row is full; 0 or less adds none.
    void AddLegend(const std::string& text, std::uint32_t colour, int position);
    // The time axis from `start` to `end` with its grid. Normally the start is
    // rounded as TimeStep says and the axis starts there; `exact` makes the axis
    // run from `start` to `end` (a zoom window), ticks before `start` left out.
    // Only the first call of a paint draws.
    void DrawTimeAxis(std::time_t start, std::time_t end, bool showDates, bool exact = false);
    // Draws the time axis with the first curve that has points, then the curve
    // (unless `draw` is false). Lines leaving the plot end at its edge; a
    // missing value breaks the line. Returns the newest point at or left of cursorX.
    std::optional<CDaten> DrawCurve(std::span<const CDaten> points, float range, float min,
                                    std::uint32_t colour, int mode, int cursorX, bool draw,
                                    bool showDates);
    // Labels of a full-size diagram lie on the curves: they get a box of this
    // colour, as do legend rows inside the plot.
    void SetLabelBackground(std::uint32_t colour) { m_labelBackground = colour; }
    // Draws every collected label, in the order collected.
    void DrawLabels();
    // One line centred in the plot in the axis colour, in a larger font.
    void DrawMessage(const std::string& text);

    const CanvasRect& Plot() const { return m_plot; }
    const CanvasRect& Inset() const { return m_inset; }
    bool TimeAxisDone() const { return m_timeAxisDone; }
    // The time at the plot's left edge and the seconds across its width.
    std::time_t AxisStart() const { return m_axisStart; }
    double AxisSeconds() const { return m_axisSeconds; }

    // Decimal step for the range a..b: 1, 2, 5 or 10 times a power of ten.
    static double NiceStep(double a, double b);
    // Step for short time ranges in seconds.
    static double NiceStep60(double a, double b);
    struct TimeSteps {
        double step = 0;        // seconds
        std::time_t start = 0;  // possibly rounded down
        std::uint32_t total = 0;
    };
    static TimeSteps TimeStep(std::time_t start, std::time_t end);

private:
    struct Label {
        CanvasRect rect;
        std::string text;
        std::uint32_t colour = 0;
        bool boxed = false;
    };
    struct Legend {
        std::string text;
        std::uint32_t colour = 0;
    };

    void PlaceMoreLegends();
    // `toEnd` puts a dot on the end point too, so that a sparse line reaches it.
    void DrawDottedLine(int x1, int y1, int x2, int y2, int on, int off, bool toEnd = false);

    Canvas& m_canvas;
    CanvasRect m_clientRect;
    CanvasRect m_plot;
    CanvasRect m_inset;
    double m_axisSeconds = 0;
    bool m_fullSize = false;
    bool m_timeAxisDone = false;
    std::time_t m_axisStart = 0;
    std::vector<Label> m_labels;
    std::vector<Legend> m_moreLegends;
    CanvasRect m_firstLegend;
    CanvasRect m_secondLegend;
    std::optional<std::uint32_t> m_labelBackground;
    std::uint32_t m_axisColour = 0;
    DiagramSettings m_settings;
    // Kept between calls: grid lines and curves are drawn on every mouse move.
    std::vector<CanvasPoint> m_dots;
    std::vector<CanvasPoint> m_segment;
    std::vector<CanvasLine> m_crosses;
    std::vector<CanvasRect> m_spots;
};
