#include "display/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Right and bottom are exclusive; 64 bits so that no sum of screen numbers overflows.
struct Box {
    std::int64_t left, top, right, bottom;
};

Box BoxOf(const ScreenRect& rect) {
    return {rect.x, rect.y, std::int64_t{rect.x} + std::max(0, rect.width),
            std::int64_t{rect.y} + std::max(0, rect.height)};
}

bool Overlaps(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Box& box, const Box& area) {
    return box.left >= area.left && box.top >= area.top && box.right <= area.right &&
           box.bottom <= area.bottom;
}

class FreeSpace {
public:
    FreeSpace(const Box& area, std::span<const ScreenRect> placed, ScreenSize size)
        : m_area(area), m_width(std::max(0, size.width)), m_height(std::max(0, size.height)) {
        for (const ScreenRect& rect : placed)
            if (rect.width > 0 && rect.height > 0) m_taken.push_back(BoxOf(rect));
    }

    const std::vector<Box>& Taken() const { return m_taken; }
    std::int64_t Width() const { return m_width; }

    bool Free(std::int64_t x, std::int64_t y) const {
        const Box box{x, y, x + m_width, y + m_height};
        if (!Inside(box, m_area)) return false;
        return std::none_of(m_taken.begin(), m_taken.end(),
                            [&box](const Box& taken) { return Overlaps(box, taken); });
    }

    // The highest free place in the column at `x`, looking down from `top`
    // first and above it last. A window can only come to rest at the top or
    // just under another one, so only those rows are tried.
    std::optional<std::int64_t> InColumn(std::int64_t x, std::int64_t top) const {
        top = std::max(top, m_area.top);
        std::vector<std::int64_t> rows{top, m_area.top};
        for (const Box& taken : m_taken) rows.push_back(taken.bottom + kWindowGap);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        std::stable_partition(rows.begin(), rows.end(),
                              [top](std::int64_t row) { return row >= top; });
        for (std::int64_t row : rows)
            if (Free(x, row)) return row;
        return std::nullopt;
    }

private:
    Box m_area;
    std::int64_t m_width;
    std::int64_t m_height;
    std::vector<Box> m_taken;
};

// Candidate columns: `first`, then every column that starts just beside a
// placed window, in the direction given; none beyond `limit`.
std::vector<std::int64_t> Columns(std::int64_t first, std::vector<std::int64_t> more,
                                  bool rightwards, std::int64_t limit) {
    more.push_back(first);
    std::vector<std::int64_t> columns;
    for (std::int64_t x : more)
        if (rightwards ? x >= first && x <= limit : x <= first && x >= limit) columns.push_back(x);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    if (!rightwards) std::reverse(columns.begin(), columns.end());
    return columns;
}

std::optional<ScreenPoint> FirstFree(const FreeSpace& space,
                                     const std::vector<std::int64_t>& columns, std::int64_t top) {
    for (std::int64_t x : columns)
        if (const std::optional<std::int64_t> y = space.InColumn(x, top))
            return ScreenPoint{static_cast<int>(x), static_cast<int>(*y)};
    return std::nullopt;
}

}  // namespace

ScreenPoint NewWindowPosition(const ScreenRect& area, const ScreenRect& mainWindow,
                              std::span<const ScreenRect> placed, ScreenSize size) {
    const Box screen = BoxOf(area);
    const Box main = BoxOf(mainWindow);
    const FreeSpace space(screen, placed, size);
    const std::int64_t width = space.Width();

    std::vector<std::int64_t> rightOfTaken, leftOfTaken;
    for (const Box& taken : space.Taken()) {
        rightOfTaken.push_back(taken.right + kWindowGap);
        leftOfTaken.push_back(taken.left - kWindowGap - width);
    }

    const std::vector<std::int64_t> right =
        Columns(main.right + kWindowGap, rightOfTaken, true, screen.right - width);
    if (const auto place = FirstFree(space, right, main.top)) return *place;

    const std::vector<std::int64_t> left =
        Columns(main.left - kWindowGap - width, leftOfTaken, false, screen.left);
    if (const auto place = FirstFree(space, left, main.top)) return *place;

    // Over the main window, clear of its title; only its part on the screen counts.
    const std::int64_t insideLeft = std::max(main.left, screen.left);
    const std::int64_t insideRight = std::min(main.right, screen.right);
    const std::vector<std::int64_t> inside =
        Columns(insideRight - kWindowGap - width, leftOfTaken, false, insideLeft);
    if (const auto place = FirstFree(space, inside, main.top + kCascadeStep)) return *place;

    // The screen is full: a cascade, begun again at the top or left edge where
    // the next step would leave the screen.
    std::int64_t x = main.left + kCascadeStep;
    std::int64_t y = main.top + kCascadeStep;
    if (!space.Taken().empty()) {
        x = space.Taken().back().left + kCascadeStep;
        y = space.Taken().back().top + kCascadeStep;
    }
    const std::int64_t height = std::max(0, size.height);
    if (x + width > screen.right) x = screen.left;
    if (y + height > screen.bottom) y = screen.top;
    x = std::clamp(x, screen.left, std::max(screen.left, screen.right - width));
    y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - height));
    return {static_cast<int>(x), static_cast<int>(y)};
}
