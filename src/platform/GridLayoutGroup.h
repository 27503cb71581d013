#pragma once
// Places the active children of its element in a grid of equal cells
// (the lists of tackle and fish buttons). Children get top-left anchors,
// the cell size and their cell's position; inactive children keep no cell.
// The interface system lays out every frame; Layout() does it at once.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"

namespace rw {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;  // fill rows first (Horizontal) or columns first
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;            // columns or rows for the fixed constraints
    // With a fixed column (row) count, the element's own height (width)
    // follows the rows (columns) it needs, so a scroll view's content grows
    // with its list. The other axis and Flexible grids are left alone.
    bool resizeToFit = false;

    void Layout();
    // Size the active children need: padding plus cells and spacing.
    Vec2 PreferredSize();
    // Columns and rows used for `childCount` children in the current rect.
    void CellCounts(int childCount, int* columns, int* rows);
};

}  // namespace rw
