#pragma once

// DiagramScene lays out a diagram view's sensors on the painter.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/CDiagramm.h"
#include "display/DiagramGeometry.h"
#include "model/CDaten.h"

class SensorWindowModel;

// One displayed sensor: its window (colour, kind, ranges) and its points.
struct DiagramCurve {
    SensorWindowModel* window = nullptr;
    // The series' displayed points, or the momentary values.
    std::span<const CDaten> points;
    // The series' zoom points; null in momentary mode, which does not zoom.
    std::vector<CDaten>* zoomPoints = nullptr;
};

struct DiagramSceneOptions {
    std::uint32_t gridColour = 0;
    // Behind the labels of a full-size diagram, which lie on the curves.
    std::uint32_t backgroundColour = 0xFFFFFF;
    bool fullSize = false;
    bool unityScale = true;
    // Set: the zoomed diagram of this window (file mode only).
    std::optional<DiagramZoomWindow> zoom;
    int cursorX = 0;
    bool showDates = true;
    DiagramSettings settings;
    // The empty diagram shows this period (from, to), else the 24 hours up to now.
    std::optional<std::pair<std::time_t, std::time_t>> emptyPeriod;
    std::time_t now = 0;
    // Drawn centred in the plot when not empty ("No data exist!").
    std::string message;
};

// What a paint leaves for the mouse.
struct DiagramPaint {
    // The point under the cursor for each curve (the newest at or left of the
    // cursor), in the curves' order.
    std::vector<std::optional<CDaten>> cursorPoints;
    DiagramGeometry geometry;
};

// Paints what a view shows: the empty diagram without sensors, the normal
// diagram, or the zoomed one. The first curve's sensor gets the left axis, the
// second the right one; later ones a curve and a legend entry.
class DiagramScene {
public:
    static DiagramPaint Paint(Canvas& canvas, const CanvasRect& clientRect,
                              const DiagramSceneOptions& options,
                              const std::vector<DiagramCurve>& curves);

    // A zoom window of less than a second is widened to one second.
    static DiagramZoomWindow SaneWindow(const DiagramZoomWindow& window);
    // The points of a time-ordered series whose interval start lies in the
    // window, and with them the nearest point outside at each end, so that the
    // lines leaving the window are drawn up to the plot's edge.
    static std::span<const CDaten> WindowWithNeighbours(std::span<const CDaten> points,
                                                        const DiagramZoomWindow& window);

private:
    static void PaintEmpty(Canvas& canvas, const CanvasRect& clientRect,
                           const DiagramSceneOptions& options, DiagramGeometry& geometry);
};
