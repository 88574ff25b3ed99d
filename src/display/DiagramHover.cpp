#include "display/DiagramHover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "display/SensorWindowModel.h"
#include "model/CSensoren.h"
#include "platform/Clock.h"

namespace {

constexpr const char* kFontFace = "arial";
constexpr double kFontPoints = 9.0;
constexpr float kMissingBelow = -99990.0f;
constexpr int kDotRadius = 3;
constexpr int kBoxGap = 8;  // between the line and the box
constexpr int kPadding = 4;

bool IsMissing(float value) { return std::isnan(value) || value <= kMissingBelow; }

// The point of a time-ordered series whose interval start lies nearest to `time`.
const CDaten* Nearest(std::span<const CDaten> points, double time) {
    if (points.empty()) return nullptr;
    const auto after = std::partition_point(points.begin(), points.end(), [&](const CDaten& p) {
        return static_cast<double>(p.m_start) < time;
    });
    if (after == points.begin()) return &*after;
    if (after == points.end()) return &points.back();
    const auto before = after - 1;
    return time - static_cast<double>(before->m_start) <= static_cast<double>(after->m_start) - time
               ? &*before
               : &*after;
}

std::string ValueText(const SensorWindowModel& window, float value) {
    if (IsMissing(value)) return window.Name() + ": " + SensorWindowModel::kNoValue;
    const int decimals = std::clamp(window.Sensor()->m_decimals, 0, 9);
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, static_cast<double>(value));
    std::string text = window.Name() + ": " + number;
    if (!window.Unit().empty()) text += " " + window.Unit();
    return text;
}

}  // namespace

DiagramHover FindHover(const DiagramGeometry& geometry, const std::vector<DiagramCurve>& curves,
                       int mouseX, bool zoomed, std::uint32_t axisColour) {
    DiagramHover hover;
    const CanvasRect& plot = geometry.plot;
    if (!geometry.valid || curves.empty() || plot.Width() <= 0 || plot.Height() <= 0 ||
        !(geometry.totalSeconds > 0))
        return hover;
    const double time = geometry.TimeAt(std::clamp(mouseX, plot.left, plot.right));

    const CDaten* snapped = nullptr;
    for (std::size_t i = 0; i < curves.size() && i < geometry.scales.size(); ++i) {
        const DiagramCurve& curve = curves[i];
        const DiagramCurveScale& scale = geometry.scales[i];
        if (!scale.shown || curve.window == nullptr || curve.window->Sensor() == nullptr) continue;
        const std::span<const CDaten> points = zoomed && curve.zoomPoints != nullptr
                                                   ? std::span<const CDaten>(*curve.zoomPoints)
                                                   : curve.points;
        const CDaten* point = Nearest(points, time);
        if (point == nullptr) continue;
        hover.lines.push_back(
            {ValueText(*curve.window, point->m_value), curve.window->CurveColour()});
        if (snapped == nullptr ||
            std::fabs(point->m_start - time) < std::fabs(snapped->m_start - time))
            snapped = point;
        if (IsMissing(point->m_value) || scale.span == 0 || !std::isfinite(scale.span)) continue;
        const int x = geometry.XAt(point->m_start);
        const double y = plot.bottom - (static_cast<double>(point->m_value) - scale.min) /
                                           scale.span * plot.Height();
        if (x < plot.left || x > plot.right || !(y >= plot.top && y <= plot.bottom)) continue;
        hover.dots.push_back({{x, static_cast<int>(y)}, curve.window->CurveColour()});
    }
    if (snapped == nullptr) return hover;
    hover.valid = true;
    hover.x = std::clamp(geometry.XAt(snapped->m_start), plot.left, plot.right);
    hover.lines.insert(hover.lines.begin(),
                       {FormatLocalTime(snapped->m_time, "%d.%m.%y %H:%M:%S"), axisColour});
    return hover;
}

void PaintHover(Canvas& canvas, const CanvasRect& clientRect, const DiagramGeometry& geometry,
                const DiagramHover& hover, std::uint32_t axisColour,
                std::uint32_t backgroundColour) {
    if (!hover.valid || !geometry.valid) return;
    const CanvasRect& plot = geometry.plot;
    canvas.Save();
    canvas.SetFont(kFontFace, kFontPoints);
    canvas.SetPen(axisColour, 1);
    canvas.Line(hover.x, plot.top, hover.x, plot.bottom);

    for (const DiagramHoverDot& dot : hover.dots) {
        canvas.SetPen(dot.colour, 1);
        canvas.SetBrush(dot.colour);
        canvas.Ellipse({dot.at.x - kDotRadius, dot.at.y - kDotRadius, dot.at.x + kDotRadius + 1,
                        dot.at.y + kDotRadius + 1});
    }

    int width = 0;
    int lineHeight = 0;
    for (const DiagramHoverLine& line : hover.lines) {
        const TextExtent size = canvas.TextSize(line.text);
        width = std::max(width, size.cx);
        lineHeight = std::max(lineHeight, size.cy);
    }
    const int boxWidth = width + 2 * kPadding;
    const int boxHeight = lineHeight * static_cast<int>(hover.lines.size()) + 2 * kPadding;
    int left = hover.x + kBoxGap;
    if (left + boxWidth > clientRect.right) left = hover.x - kBoxGap - boxWidth;
    left = std::max(std::min(left, clientRect.right - boxWidth), clientRect.left);
    int top =
        std::max(std::min(plot.top + kPadding, clientRect.bottom - boxHeight), clientRect.top);
    const CanvasRect box = {left, top, left + boxWidth, top + boxHeight};
    canvas.FillRect(box, backgroundColour);
    canvas.SetPen(axisColour, 1);
    canvas.SetHollowBrush();
    canvas.Rectangle(box);
    int y = top + kPadding;
    for (const DiagramHoverLine& line : hover.lines) {
        canvas.SetTextColour(line.colour);
        canvas.DrawText(line.text, {left + kPadding, y, box.right - kPadding, y + lineHeight},
                        TextAlign::kLeft);
        y += lineHeight;
    }
    canvas.Restore();
}
