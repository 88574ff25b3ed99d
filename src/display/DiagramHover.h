#pragma once

// DiagramHover: what the diagram shows under the mouse, without a click.

#include <cstdint>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/DiagramGeometry.h"
#include "display/DiagramScene.h"

// One text line of the hover box in its colour.
struct DiagramHoverLine {
    std::string text;
    std::uint32_t colour = 0;
    bool operator==(const DiagramHoverLine&) const = default;
};

// A dot on a curve at its point under the mouse.
struct DiagramHoverDot {
    CanvasPoint at;
    std::uint32_t colour = 0;
    bool operator==(const DiagramHoverDot&) const = default;
};

struct DiagramHover {
    bool valid = false;  // something to show
    int x = 0;           // the snapped point's x, where the line stands
    // The time of the snapped point, then one line per shown curve with a sensor.
    std::vector<DiagramHoverLine> lines;
    std::vector<DiagramHoverDot> dots;  // only the points inside the plot
};

// For each shown curve the point nearest in time to the mouse's x (clamped to
// the plot); the line snaps to the nearest of them. `zoomed`: the curves'
// zoom points are what the paint showed. The time line reads "%d.%m.%y
// %H:%M:%S" in `axisColour`; a sensor line "Name: value unit" with the
// sensor's decimals, "Name: -------" for a missing value.
DiagramHover FindHover(const DiagramGeometry& geometry, const std::vector<DiagramCurve>& curves,
                       int mouseX, bool zoomed, std::uint32_t axisColour);

// The overlay over a painted diagram: the line over the plot, the dots, and
// the box right of the line (left of it where it would leave the client area).
void PaintHover(Canvas& canvas, const CanvasRect& clientRect, const DiagramGeometry& geometry,
                const DiagramHover& hover, std::uint32_t axisColour,
                std::uint32_t backgroundColour);
