#pragma once

// DiagramGeometry: where a painted diagram put time and values, and the part
// of the data a zoomed diagram shows.

#include <cmath>
#include <cstddef>
#include <ctime>
#include <vector>

#include "display/Canvas.h"

// What a zoomed diagram shows: the time axis runs from `from` to `to`; each
// curve's value range is taken from its points inside the band, given as
// fractions of its normal range (0 its bottom, 1 its top). A wheel zoom keeps
// the whole band, a dragged rectangle narrows it.
struct DiagramZoomWindow {
    std::time_t from = 0;
    std::time_t to = 0;
    double bandLow = 0.0;
    double bandHigh = 1.0;

    std::time_t Span() const { return to - from; }
    bool operator==(const DiagramZoomWindow&) const = default;
};

// One curve's vertical scale as painted: value = min + span * (bottom - y) / height.
struct DiagramCurveScale {
    bool shown = false;  // the curve was drawn (it had points)
    float min = 0.0f;
    float span = 10.0f;
};

// The last paint's mapping between pixels and data, for the mouse: hover,
// wheel zoom and turning a dragged rectangle into a zoom window.
struct DiagramGeometry {
    bool valid = false;  // a time axis was drawn
    CanvasRect plot;
    std::time_t axisStart = 0;              // the time at plot.left
    double totalSeconds = 0;                // the time across the plot's width
    std::vector<DiagramCurveScale> scales;  // per curve, in the curves' order

    double TimeAt(int x) const {
        const int width = plot.right - plot.left;
        if (width <= 0) return static_cast<double>(axisStart);
        return static_cast<double>(axisStart) + (x - plot.left) * totalSeconds / width;
    }
    int XAt(std::time_t time) const {
        if (totalSeconds <= 0) return plot.left;
        const double x = plot.left + static_cast<double>(time - axisStart) / totalSeconds *
                                         (plot.right - plot.left);
        if (!std::isfinite(x)) return plot.left;
        if (x < -1e6) return -1000000;
        if (x > 1e6) return 1000000;
        return static_cast<int>(x);
    }
    // 0 at the plot's bottom, 1 at its top.
    double FractionAt(int y) const {
        const int height = plot.bottom - plot.top;
        if (height <= 0) return 0.0;
        return static_cast<double>(plot.bottom - y) / height;
    }
};
