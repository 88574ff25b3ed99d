#pragma once

// NewWindowPosition finds a free place for a new single-value window.

#include <span>

#include "display/ScreenFit.h"

struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// Space kept between windows, and the step of the cascade when none is free.
inline constexpr int kWindowGap = 8;
inline constexpr int kCascadeStep = 24;

// The top left corner (of the frame) for a new window of `size` on `area` (a
// screen's available area), next to the main window `mainWindow` and clear of
// every rectangle in `placed` (the frames of the windows already shown,
// restored ones included, in the order they were placed). Tried in turn:
// columns right of the main window, each filled top to bottom before the next
// one further right; columns left of it, going leftwards; columns over it,
// from its right edge leftwards. The first place that lies within the area and covers none of
// `placed` wins. Without one (the screen is full) the window cascades from
// the last of `placed`, still within the area. A window larger than the area
// starts at the area's top left corner.
ScreenPoint NewWindowPosition(const ScreenRect& area, const ScreenRect& mainWindow,
                              std::span<const ScreenRect> placed, ScreenSize size);
