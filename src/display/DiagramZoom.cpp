#include "display/DiagramZoom.h"

#include <algorithm>
#include <cmath>

namespace {

std::time_t RoundedTime(double t) {
    return static_cast<std::time_t>(std::llround(std::clamp(t, -1e15, 1e15)));
}

// The whole time axis of an unzoomed paint.
DiagramZoomWindow WholeAxis(const DiagramGeometry& geometry) {
    return {geometry.axisStart, RoundedTime(geometry.axisStart + geometry.totalSeconds), 0.0, 1.0};
}

}  // namespace

void DiagramZoom::ButtonDown(CanvasPoint point) {
    m_dragging = true;
    m_dragStart = point;
    m_dragEnd = point;
}

bool DiagramZoom::MouseMove(CanvasPoint point, bool trackingCursor) {
    if (!m_dragging || trackingCursor) return false;
    m_dragEnd = point;
    return true;
}

DiagramZoom::TitleChange DiagramZoom::ButtonUp(const DiagramGeometry& geometry) {
    // A release without a press here (pressed outside the view) is no drag.
    if (!m_dragging) return TitleChange::kNone;
    m_dragging = false;
    if (m_dragEnd == m_dragStart) {
        SwitchOff();
        return TitleChange::kRestore;
    }
    if (m_zoomSet) return TitleChange::kNone;

    const CanvasRect spanned{
        std::min(m_dragStart.x, m_dragEnd.x), std::min(m_dragStart.y, m_dragEnd.y),
        std::max(m_dragStart.x, m_dragEnd.x), std::max(m_dragStart.y, m_dragEnd.y)};
    // A straight stroke spans no area: the previous rectangle stays.
    if (spanned.Width() != 0 && spanned.Height() != 0) m_zoomRect = spanned;
    // With no earlier rectangle to fall back on, zooming would show an empty plot.
    if (m_zoomRect.Width() == 0 || m_zoomRect.Height() == 0) return TitleChange::kNone;
    const bool wasActive = m_zoomActive;
    m_zoomActive = true;
    m_zoomSet = true;
    if (geometry.valid) {
        // Within a wheel zoom the rectangle narrows the band already shown.
        if (!m_window) m_whole = WholeAxis(geometry);
        const DiagramZoomWindow shown = m_window.value_or(WholeAxis(geometry));
        const double share = shown.bandHigh - shown.bandLow;
        const double low = std::clamp(geometry.FractionAt(m_zoomRect.bottom), 0.0, 1.0);
        const double high = std::clamp(geometry.FractionAt(m_zoomRect.top), 0.0, 1.0);
        DiagramZoomWindow window{RoundedTime(geometry.TimeAt(m_zoomRect.left)),
                                 RoundedTime(geometry.TimeAt(m_zoomRect.right)),
                                 shown.bandLow + low * share, shown.bandLow + high * share};
        if (window.Span() < kMinSpanSeconds) window.to = window.from + kMinSpanSeconds;
        if (window.bandHigh <= window.bandLow) window.bandHigh = window.bandLow + 1e-6;
        m_history.push_back(m_window);
        m_window = window;
    }
    return wasActive ? TitleChange::kNone : TitleChange::kAppendZoom;
}

DiagramZoom::TitleChange DiagramZoom::SwitchOff() {
    const bool wasZoomed = m_zoomSet || m_zoomActive;
    m_zoomActive = false;
    m_zoomSet = false;
    m_window.reset();
    m_history.clear();
    m_whole.reset();
    return wasZoomed ? TitleChange::kRestore : TitleChange::kNone;
}

DiagramZoom::TitleChange DiagramZoom::ZoomTo(const DiagramZoomWindow& window) {
    const bool wasActive = m_zoomActive;
    m_window = window;
    m_zoomActive = true;
    return wasActive ? TitleChange::kNone : TitleChange::kAppendZoom;
}

DiagramZoom::TitleChange DiagramZoom::Wheel(double steps, int x, const DiagramGeometry& geometry) {
    if (!geometry.valid || !std::isfinite(steps) || steps == 0 || m_dragging)
        return TitleChange::kNone;
    if (!m_window) m_whole = WholeAxis(geometry);
    const DiagramZoomWindow whole = m_whole.value_or(WholeAxis(geometry));
    const DiagramZoomWindow shown = m_window.value_or(whole);
    const double span = static_cast<double>(std::max<std::time_t>(shown.Span(), 1));
    const double wanted = span * std::pow(kWheelFactor, std::clamp(steps, -50.0, 50.0));
    if (wanted >= static_cast<double>(whole.Span())) return SwitchOff();
    const double newSpan = std::max(wanted, static_cast<double>(kMinSpanSeconds));
    // The time under the pointer keeps its place on the axis.
    const double pointer = std::clamp(geometry.TimeAt(x), static_cast<double>(shown.from),
                                      static_cast<double>(shown.to));
    const double share = (pointer - shown.from) / span;
    double from = pointer - share * newSpan;
    // Never beyond the data read: the window slides back inside the whole axis.
    from = std::clamp(from, static_cast<double>(whole.from),
                      std::max(static_cast<double>(whole.from), whole.to - newSpan));
    DiagramZoomWindow window = shown;
    window.from = RoundedTime(from);
    window.to = RoundedTime(from + newSpan);
    if (window == shown) return TitleChange::kNone;
    if (steps > 0) m_history.push_back(m_window);
    return ZoomTo(window);
}

DiagramZoom::TitleChange DiagramZoom::StepBack() {
    if (m_history.empty()) return SwitchOff();
    const std::optional<DiagramZoomWindow> previous = m_history.back();
    m_history.pop_back();
    if (!previous) return SwitchOff();
    m_zoomSet = false;
    return ZoomTo(*previous);
}

DiagramZoom::TitleChange DiagramZoom::KeepWithin(std::time_t periodStart, std::time_t periodEnd) {
    if (m_window && m_window->from >= periodStart && m_window->to <= periodEnd)
        return TitleChange::kNone;
    return SwitchOff();
}

std::string DiagramZoom::Decorate(const std::string& title) const {
    return m_zoomActive ? title + kTitleSuffix : title;
}
