/*
 * Arranges child rectangles in a grid of equal cells and measures the room they need. Layout
 * gathers the children, resizes its own rect if asked, gets column and row counts from CellCounts,
 * then maps each child's index to a cell and a placement. PreferredSize measures with the same
 * counts. Nothing is kept between calls, so a change to the children or the rect shows at the next
 * one.
 */
#include "platform/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/GameObject.h"

namespace rw {

namespace {
std::vector<RectTransform*> LayoutChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (Transform* c : t.children())
        if (c->gameObject().activeSelf() && !c->gameObject().destroyed())
            if (auto* rt = c->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}
}  // namespace

void GridLayoutGroup::CellCounts(int n, int* columns, int* rows) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    Vec2 size = rt ? rt->size() : Vec2{};
    int cols = 1, rws = 1;
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        // Rounds up so a partly filled last row still counts: 7 children in 3 columns give (7 + 2)
        // / 3 = 3 rows.
        rws = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rws = count;
        cols = std::max(1, (n + rws - 1) / rws);
    } else {
        float w = size.x - float(padding.left + padding.right);
        float h = size.y - float(padding.top + padding.bottom);
        float cw = cellSize.x + spacing.x, ch = cellSize.y + spacing.y;
        // The last cell has no gap after it, so one spacing is added before dividing: width 320
        // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps rounding
        // error from losing an exact fit.
        cols = cw > 0.0f ? std::max(1, int(std::floor((w + spacing.x + 0.001f) / cw))) : 1;
        rws = ch > 0.0f ? std::max(1, int(std::floor((h + spacing.y + 0.001f) / ch))) : 1;
    }
    if (columns) *columns = cols;
    if (rows) *rows = rws;
}

Vec2 GridLayoutGroup::PreferredSize() {
    const int n = int(LayoutChildren(transform()).size());
    int cols = 1, rows = 1;
    CellCounts(n, &cols, &rows);
    if (constraint == Constraint::FixedColumnCount) rows = std::max(1, (n + cols - 1) / cols);
    if (constraint == Constraint::FixedRowCount) cols = std::max(1, (n + rows - 1) / rows);
    if (n == 0) cols = rows = 0;
    // Zero cells need their own case, or the (cells - 1) term would subtract a gap.
    auto span = [](int cells, float cell, float gap) { return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f; };
    return {float(padding.left + padding.right) + span(cols, cellSize.x, spacing.x),
            float(padding.top + padding.bottom) + span(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Layout() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    std::vector<RectTransform*> kids = LayoutChildren(transform());
    const int n = int(kids.size());
    // Comes before the return for an empty list, so an emptied grid still shrinks to its padding.
    if (resizeToFit && constraint != Constraint::Flexible) {
        const Vec2 want = PreferredSize();
        const int axis = constraint == Constraint::FixedColumnCount ? 1 : 0;
        const float now = axis == 0 ? rt->size().x : rt->size().y;
        if (std::fabs(now - (axis == 0 ? want.x : want.y)) > 0.001f)
            rt->SetSizeWithCurrentAnchors(axis, axis == 0 ? want.x : want.y);
    }
    if (n == 0) return;

    int cols, rows;
    CellCounts(n, &cols, &rows);
    const bool byRows = startAxis == Axis::Horizontal;
    const int perMain = byRows ? cols : rows;
    const int mainCount = std::clamp(perMain, 1, n);
    // Limits the count to lines that hold a child: 5 children at 3 per line need at most (5 + 2) /
    // 3 = 2.
    const int crossCount = std::clamp(byRows ? rows : cols, 1, (n + perMain - 1) / perMain);
    const int cellsX = byRows ? mainCount : crossCount;
    const int cellsY = byRows ? crossCount : mainCount;

    const Vec2 size = rt->size();
    const Vec2 required{cellsX * cellSize.x + (cellsX - 1) * spacing.x, cellsY * cellSize.y + (cellsY - 1) * spacing.y};
    const int align = int(childAlignment);
    // Relies on TextAnchor being numbered in rows of three from the upper left: 5 gives 1.0 across
    // and 0.5 down, the share of spare room put before the cells.
    const float alignX = float(align % 3) * 0.5f, alignY = float(align / 3) * 0.5f;
    // Offsets from the upper-left corner of the rect, y growing downwards.
    const float startX = padding.left + (size.x - float(padding.left + padding.right) - required.x) * alignX;
    const float startY = padding.top + (size.y - float(padding.top + padding.bottom) - required.y) * alignY;
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int x = byRows ? i % perMain : i / perMain;
        int y = byRows ? i / perMain : i % perMain;
        if (fromRight) x = cellsX - 1 - x;
        if (fromBottom) y = cellsY - 1 - y;
        RectTransform* c = kids[size_t(i)];
        const float left = startX + (cellSize.x + spacing.x) * x;
        const float top = startY + (cellSize.y + spacing.y) * y;
        const Vec2 pv = c->pivot();
        // The position is that of the pivot, with y growing upwards, hence the minus; pivot y
        // counts from the bottom, hence 1 - pv.y. A 100 by 100 cell in the corner with a centred
        // pivot gets (50, -50).
        c->SetPlacement({0.0f, 1.0f}, {0.0f, 1.0f},
                        {left + cellSize.x * pv.x, -(top + cellSize.y * (1.0f - pv.y))}, cellSize);
    }
}

}  // namespace rw
