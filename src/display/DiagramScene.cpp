#include "display/DiagramScene.h"

#include <algorithm>
#include <cmath>

#include "display/DiagramScales.h"
#include "display/SensorWindowModel.h"

namespace {

constexpr std::time_t kEmptyDiagramSeconds = 86400;
constexpr float kEmptyAxisMax = 100.0f;
constexpr float kMissingBelow = -99990.0f;

bool IsMissing(float value) { return std::isnan(value) || value <= kMissingBelow; }

void FillGeometry(const CDiagramm& diagram, DiagramGeometry& geometry) {
    geometry.plot = diagram.Plot();
    geometry.valid = diagram.TimeAxisDone();
    geometry.axisStart = diagram.AxisStart();
    geometry.totalSeconds = diagram.AxisSeconds();
}

// The zoomed value range of one curve: its valid points in the window whose
// value lies in the band of its normal range; the band itself when none does.
AxisRange ZoomedRange(std::span<const CDaten> inWindow, const AxisRange& normal,
                      const DiagramZoomWindow& window) {
    const double span = CurveSpan(normal);
    double low = normal.min + std::min(window.bandLow, window.bandHigh) * span;
    double high = normal.min + std::max(window.bandLow, window.bandHigh) * span;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = normal.min;
        high = normal.max;
    }
    bool found = false;
    float min = 0.0f, max = 0.0f;
    for (const CDaten& point : inWindow) {
        if (IsMissing(point.m_value) || point.m_value < low || point.m_value > high) continue;
        min = found ? std::min(min, point.m_value) : point.m_value;
        max = found ? std::max(max, point.m_value) : point.m_value;
        found = true;
    }
    if (!found) return {static_cast<float>(high), static_cast<float>(low)};
    return {max, min};
}

}  // namespace

DiagramZoomWindow DiagramScene::SaneWindow(const DiagramZoomWindow& window) {
    // Some thousand years either way: beyond, differences to point times
    // would no longer fit time_t.
    constexpr std::time_t kLimit = 100'000'000'000LL;
    DiagramZoomWindow sane = window;
    sane.from = std::clamp(sane.from, -kLimit, kLimit);
    sane.to = std::clamp(sane.to, -kLimit, kLimit);
    if (sane.to <= sane.from) sane.to = sane.from + 1;
    return sane;
}

std::span<const CDaten> DiagramScene::WindowWithNeighbours(std::span<const CDaten> points,
                                                           const DiagramZoomWindow& window) {
    const auto begin = std::partition_point(
        points.begin(), points.end(), [&](const CDaten& p) { return p.m_start < window.from; });
    auto end = std::partition_point(begin, points.end(),
                                    [&](const CDaten& p) { return p.m_start <= window.to; });
    auto first = begin == points.begin() ? begin : begin - 1;
    if (end != points.end()) ++end;
    return points.subspan(static_cast<std::size_t>(first - points.begin()),
                          static_cast<std::size_t>(end - first));
}

void DiagramScene::PaintEmpty(Canvas& canvas, const CanvasRect& clientRect,
                              const DiagramSceneOptions& options, DiagramGeometry& geometry) {
    CDiagramm diagram(canvas, clientRect, options.gridColour, options.fullSize, options.settings);
    diagram.SetLabelBackground(options.backgroundColour);
    diagram.DrawValueAxis(kEmptyAxisMax, 0.0f, "", "", options.gridColour, true);
    diagram.DrawValueAxis(kEmptyAxisMax, 0.0f, "", "", options.gridColour, false);
    diagram.AddLegend("", options.gridColour, 1);
    diagram.AddLegend("", options.gridColour, 2);
    const auto [from, to] =
        options.emptyPeriod.value_or(std::pair{options.now - kEmptyDiagramSeconds, options.now});
    diagram.DrawTimeAxis(from, to, options.showDates);
    diagram.DrawLabels();
    diagram.DrawMessage(options.message);
    FillGeometry(diagram, geometry);
}

DiagramPaint DiagramScene::Paint(Canvas& canvas, const CanvasRect& clientRect,
                                 const DiagramSceneOptions& options,
                                 const std::vector<DiagramCurve>& curves) {
    DiagramPaint result;
    result.cursorPoints.resize(curves.size());
    result.geometry.scales.resize(curves.size());
    if (curves.empty()) {
        PaintEmpty(canvas, clientRect, options, result.geometry);
        return result;
    }
    CDiagramm diagram(canvas, clientRect, options.gridColour, options.fullSize, options.settings);
    diagram.SetLabelBackground(options.backgroundColour);
    const std::optional<DiagramZoomWindow> zoom =
        options.zoom ? std::optional(SaneWindow(*options.zoom)) : std::nullopt;

    std::vector<const SensorWindowModel*> all;
    for (const DiagramCurve& curve : curves) all.push_back(curve.window);

    // Zoomed, each series keeps its points inside the window and takes its
    // value range from them; a series without points takes no axis.
    std::vector<std::size_t> shown;
    std::vector<const SensorWindowModel*> shownWindows;
    std::vector<std::span<const CDaten>> drawn(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const DiagramCurve& curve = curves[i];
        drawn[i] = curve.points;
        if (zoom) {
            if (curve.zoomPoints == nullptr || curve.points.empty()) continue;
            drawn[i] = WindowWithNeighbours(curve.points, *zoom);
            std::span<const CDaten> inWindow = drawn[i];
            if (!inWindow.empty() && inWindow.front().m_start < zoom->from)
                inWindow = inWindow.subspan(1);
            if (!inWindow.empty() && inWindow.back().m_start > zoom->to)
                inWindow = inWindow.first(inWindow.size() - 1);
            curve.zoomPoints->assign(inWindow.begin(), inWindow.end());
            const AxisRange normal = DisplayRange(all, *curve.window, options.unityScale);
            const AxisRange range = ZoomedRange(inWindow, normal, *zoom);
            curve.window->SetZoomRange(range.min, range.max);
        }
        shown.push_back(i);
        shownWindows.push_back(curve.window);
    }
    auto rangeOf = [&](const SensorWindowModel& window) {
        return zoom ? ZoomRange(shownWindows, window, options.unityScale)
                    : DisplayRange(shownWindows, window, options.unityScale);
    };

    std::size_t position = 1;
    for (std::size_t i : shown) {
        const SensorWindowModel& window = *curves[i].window;
        const AxisRange range = rangeOf(window);
        const AxisSide side = AxisSideFor(position);
        if (side != AxisSide::kNone)
            diagram.DrawValueAxis(range.max, range.min, window.Unit(), window.Name(),
                                  window.CurveColour(), side == AxisSide::kLeft);
        diagram.AddLegend(window.Name(), window.CurveColour(), LegendPositionFor(position));
        ++position;
    }
    if (zoom && !shown.empty()) diagram.DrawTimeAxis(zoom->from, zoom->to, options.showDates, true);

    for (auto i = shown.rbegin(); i != shown.rend(); ++i) {
        const SensorWindowModel& window = *curves[*i].window;
        if (window.Sensor() == nullptr) continue;
        const AxisRange range = rangeOf(window);
        const float span = CurveSpan(range);
        result.cursorPoints[*i] =
            diagram.DrawCurve(drawn[*i], span, range.min, window.CurveColour(), window.ChartKind(),
                              options.cursorX, true, options.showDates);
        result.geometry.scales[*i] = {!drawn[*i].empty(), range.min, span};
    }
    diagram.DrawLabels();
    diagram.DrawMessage(options.message);
    FillGeometry(diagram, result.geometry);
    return result;
}
