/*
 * Keeps a grid of child windows and shows the part that fits from firstRow and firstColumn.
 * SetCell and RemoveRow change the grid, then refresh the bars' ranges and call Layout, which
 * moves and hides the cells. Update reads the bars each frame and lays out again only when a
 * position has changed. WindowProc turns a click on a cell into a row selection before the parent
 * hears of it.
 */
#include "ui/controls/UiList.h"

#include <algorithm>

#include "ui/controls/UiScrollBar.h"

UiList::UiList(int x, int y, int width, int height, UiScrollBar* vertical, UiScrollBar* horizontal,
               UiWindow* parent)
    : verticalBar(vertical), horizontalBar(horizontal) {
  id = NextControlId();
  // A bar's length replaces the size asked for: a horizontal bar 200 wide with a vertical one 16
  // wide makes the list 216 wide.
  if (horizontalBar) width = horizontalBar->Width() + (verticalBar ? verticalBar->Width() : 0);
  if (verticalBar) height = verticalBar->Height() + (horizontalBar ? horizontalBar->Height() : 0);
  if (horizontalBar) horizontalBar->SetParent(this);
  if (verticalBar) verticalBar->SetParent(this);
  Create(ControlName(id).c_str(), WS_UI_VISIBLE | WS_UI_CHILD, 0, x, y, width, height, parent, id);
  // The bars are placed after Create, since their corners are computed from the list's rectangle.
  if (horizontalBar) horizontalBar->MoveTo(rect.left, rect.bottom - horizontalBar->Height());
  if (verticalBar) verticalBar->MoveTo(rect.right - verticalBar->Width(), rect.top);
}

UiList::~UiList() {
  // Frees the row records only; the cells are child windows and are not deleted by this loop.
  for (UiListRow* r : rows) delete r;
  rows.clear();
}

void UiList::UpdateRanges() {
  if (verticalBar) {
    verticalBar->minimum = 0;
    // The position is a row index, so five rows give 0 to 4, and an empty list gives 0 to 0
    // instead of -1.
    verticalBar->maximum = std::max(RowCount() - 1, 0);
    verticalBar->SetPosition(verticalBar->Position());
  }
  if (horizontalBar) {
    horizontalBar->minimum = 0;
    horizontalBar->maximum = std::max(ColumnCount() - 1, 0);
    horizontalBar->SetPosition(horizontalBar->Position());
  }
}

void UiList::SetCell(int column, int row, UiWindow* window) {
  if (column < 0 || row < 0) return;
  while (RowCount() <= row) rows.push_back(new UiListRow());
  UiListRow* r = rows[static_cast<size_t>(row)];
  // A row grows only as far as its own cells, while columnWidths covers the longest row; Layout
  // relies on that when it indexes the widths by cell. SetCell(2, 4) on an empty list makes five
  // rows, three cells in the last one and three widths.
  if (static_cast<int>(r->cells.size()) <= column) r->cells.resize(static_cast<size_t>(column) + 1, nullptr);
  if (ColumnCount() <= column) columnWidths.resize(static_cast<size_t>(column) + 1, 0);
  if (window) {
    // Heights and widths only grow: putting a smaller window in the slot does not shrink the row
    // or column.
    r->height = std::max(r->height, window->Height());
    int& w = columnWidths[static_cast<size_t>(column)];
    w = std::max(w, window->Width());
  }
  r->cells[static_cast<size_t>(column)] = window;
  UpdateRanges();
  Layout();
}

void UiList::RemoveRow(int index) {
  if (index < 0 || index >= RowCount()) return;
  UiListRow* r = rows[static_cast<size_t>(index)];
  for (UiWindow* cell : r->cells) {
    if (!cell) continue;
    // Detached from the list before the delete, so that no child entry is left pointing at freed
    // memory.
    RemoveChild(cell);
    cell->SetParent(nullptr);
    delete cell;
  }
  delete r;
  rows.erase(rows.begin() + index);
  // The bars follow the rows that are left, so that they never scroll to
  // rows that are gone.
  UpdateRanges();
  Layout();
}

int UiList::GetCheckedRow() const {
  for (int i = 0; i < RowCount(); ++i)
    for (UiWindow* cell : rows[static_cast<size_t>(i)]->cells)
      if (cell && cell->checked) return i;
  return -1;
}

UiWindow* UiList::GetCheckedCell() const {
  for (const UiListRow* r : rows)
    for (UiWindow* cell : r->cells)
      if (cell && cell->checked) return cell;
  return nullptr;
}

// Visits the cells of all rows, so a checked cell elsewhere is cleared in the same pass.
void UiList::CheckOnly(UiWindow* only) {
  for (UiListRow* r : rows)
    for (UiWindow* cell : r->cells)
      if (cell) cell->SetChecked(cell == only ? 1 : 0);
}

void UiList::UncheckAll() { CheckOnly(nullptr); }

// Adds to what is checked already; call UncheckAll first for a single selected row.
void UiList::CheckRow(int index) {
  if (noRowSelect || index < 0 || index >= RowCount()) return;
  for (UiWindow* cell : rows[static_cast<size_t>(index)]->cells)
    if (cell) cell->SetChecked(1);
}

void UiList::SetEnabled(int flag) {
  enabled = flag;
  // The scroll bars are children too, so they follow the flag with the cells.
  for (UiWindow* c : children_) c->SetEnabled(flag);
}

int UiList::SetColorKey(uint32_t colour) { return SetBackgroundColorKey(colour); }
int UiList::SetAlpha(int32_t value) { return SetBackgroundAlpha(value); }

void UiList::Layout() {
  const int usableRight = rect.right - (verticalBar ? verticalBar->Width() : 0);
  const int usableBottom = rect.bottom - (horizontalBar ? horizontalBar->Height() : 0);
  int y = rect.top;
  for (int i = 0; i < RowCount(); ++i) {
    UiListRow* r = rows[static_cast<size_t>(i)];
    // Only shown rows advance y, so firstRow lands at the top. With 50 usable pixels, rows of 20
    // and firstRow 1, rows 1 and 2 sit at 0 and 20 below the top, and row 3 would end at 60 and is
    // hidden.
    const bool rowShown = i >= firstRow && y + r->height <= usableBottom;
    int x = rect.left;
    for (int c = 0; c < static_cast<int>(r->cells.size()); ++c) {
      UiWindow* cell = r->cells[static_cast<size_t>(c)];
      const int width = columnWidths[static_cast<size_t>(c)];
      const bool shown = rowShown && c >= firstColumn && x + width <= usableRight;
      if (!cell) {
        // An empty slot still takes up its column's width, or the cells after it would slip out of
        // line.
        if (shown) x += width;
        continue;
      }
      if (!shown) {
        cell->SetVisible(0);
        continue;
      }
      cell->SetVisible(1);
      cell->MoveTo(x, y);
      x += width;
    }
    if (rowShown) y += r->height;
  }
}

int UiList::Update(Image2D* surface, const Rect* destination, int extra) {
  // Without a bar the list's own value is compared with itself, so it never causes a new layout
  // here.
  const int row = verticalBar ? verticalBar->Position() : firstRow;
  const int column = horizontalBar ? horizontalBar->Position() : firstColumn;
  if (row != firstRow || column != firstColumn) {
    firstRow = row;
    firstColumn = column;
    Layout();
  }
  return UiWindow::Update(surface, destination, extra);
}

intptr_t UiList::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND && CommandCode(wParam) == NC_CLICKED && !clicksIgnored) {
    for (UiListRow* r : rows) {
      const auto hit = std::find_if(r->cells.begin(), r->cells.end(),
                                    [&](UiWindow* cell) { return cell && CommandFrom(wParam, lParam, cell); });
      if (hit == r->cells.end()) continue;
      // This clears the clicked cell as well. The loop below leaves that cell out because a
      // toggling label flips its own flag once this notification returns; checking it here would
      // make that flip turn it off.
      UncheckAll();
      if (!noRowSelect)
        for (UiWindow* cell : r->cells)
          if (cell && cell != *hit) cell->SetChecked(1);
      break;
    }
  }
  // Mouse messages stay with the list. Everything else, including the click just handled, goes on
  // to the parent, which therefore sees the other cells' new state.
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
    return UiWindow::WindowProc(message, wParam, lParam);
  return parent_ ? parent_->WindowProc(message, wParam, lParam) : 0;
}
