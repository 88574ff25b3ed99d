#pragma once

// DiagramZoom is the zoom of a diagram view by dragging a rectangle.

#include <optional>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "display/DiagramGeometry.h"

// The mouse side of zooming: a drag spans the zoom rectangle, a click returns
// to the full view, the wheel zooms the time axis around the pointer. What is
// shown is kept as a window of time (and a band of the value ranges), so the
// same part of the data stays in view when the series is read again. The view
// sets its title as the returned change says.
class DiagramZoom {
public:
    static constexpr const char* kTitleSuffix = " [Zoom]";
    // One wheel step shows this share of the time shown before.
    static constexpr double kWheelFactor = 0.8;
    // The narrowest time axis a wheel or a drag gives.
    static constexpr std::time_t kMinSpanSeconds = 10;

    enum class TitleChange {
        kNone,
        kAppendZoom,  // the title gets kTitleSuffix
        kRestore,     // the title loses kTitleSuffix (the period's title again)
    };

    void ButtonDown(CanvasPoint point);
    // True when the drag rectangle moved and the view must repaint. While the
    // cursor is tracked for the single-value windows no rectangle is dragged.
    bool MouseMove(CanvasPoint point, bool trackingCursor);
    // `geometry` is the last paint's: it turns the rectangle into a zoom window.
    TitleChange ButtonUp(const DiagramGeometry& geometry = {});
    // Navigation, the period dialog and a completed read show the full view.
    TitleChange SwitchOff();

    // `steps` wheel steps at pixel `x` (positive: closer); the time under the
    // pointer stays where it is. Zooming out past the whole axis ends the zoom.
    TitleChange Wheel(double steps, int x, const DiagramGeometry& geometry);
    // Back to the zoom before the last wheel step or drag (Backspace).
    TitleChange StepBack();
    // After the series was read again: the zoom stays while its window lies in
    // the period read, else the full view is shown.
    TitleChange KeepWithin(std::time_t periodStart, std::time_t periodEnd);

    // What a zoomed paint shows; none while not zoomed.
    const std::optional<DiagramZoomWindow>& Window() const { return m_window; }

    bool Dragging() const { return m_dragging; }
    bool ZoomActive() const { return m_zoomActive; }
    bool ZoomSet() const { return m_zoomSet; }
    CanvasPoint DragStart() const { return m_dragStart; }
    CanvasPoint DragEnd() const { return m_dragEnd; }
    // Normalised: left < right and top < bottom.
    const CanvasRect& ZoomRect() const { return m_zoomRect; }

    // `title` with kTitleSuffix while zoomed.
    std::string Decorate(const std::string& title) const;

private:
    TitleChange ZoomTo(const DiagramZoomWindow& window);

    bool m_dragging = false;
    bool m_zoomActive = false;
    bool m_zoomSet = false;
    CanvasPoint m_dragStart;
    CanvasPoint m_dragEnd;
    CanvasRect m_zoomRect;
    std::optional<DiagramZoomWindow> m_window;
    // The windows before each wheel step or drag, for StepBack; none = the full view.
    std::vector<std::optional<DiagramZoomWindow>> m_history;
    // The unzoomed time axis, taken when the wheel first zooms in.
    std::optional<DiagramZoomWindow> m_whole;
};
