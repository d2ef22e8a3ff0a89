// The interface's grid: rows of cells (any window, normally a label) laid out
// in columns as wide as their widest cell, scrolled by optional vertical and
// horizontal scroll bars, with a row selected through its cells' checked
// flags.
#pragma once
#include <vector>

#include "ui/controls/UiWindow.h"

class UiScrollBar;

struct UiListRow {
  int height = 0;
  // Empty slots are null.
  std::vector<UiWindow*> cells;
};

class UiList : public UiWindow {
 public:
  // The bars (either may be null) become children of the list, the vertical
  // one at its top-right corner and the horizontal one at its bottom-left;
  // the list grows to hold them.
  UiList(int x, int y, int width, int height, UiScrollBar* verticalBar, UiScrollBar* horizontalBar,
         UiWindow* parent);
  ~UiList() override;

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;
  // The flag on the list and on every child.
  void SetEnabled(int flag) override;
  int SetColorKey(uint32_t colour);
  int SetAlpha(int32_t value);

  // Puts a window (already a child of the list) into a cell, growing the
  // rows and columns as needed, and lays the list out.
  void SetCell(int column, int row, UiWindow* window);
  // Deletes the row's cells and the row; later rows move up.
  void RemoveRow(int index);
  // The first row with a checked cell, -1 for none; the first checked cell.
  int GetCheckedRow() const;
  UiWindow* GetCheckedCell() const;
  // Checks that cell alone (null: unchecks every cell).
  void CheckOnly(UiWindow* cell);
  void UncheckAll();
  // Checks every cell of the row, unless rows are not selectable.
  void CheckRow(int index);
  // Shows the rows and cells from firstRow and firstColumn that fit.
  void Layout();

  int RowCount() const { return static_cast<int>(rows.size()); }
  int ColumnCount() const { return static_cast<int>(columnWidths.size()); }

  std::vector<UiListRow*> rows;
  std::vector<int> columnWidths;
  int firstColumn = 0;
  int firstRow = 0;
  UiScrollBar* verticalBar = nullptr;
  UiScrollBar* horizontalBar = nullptr;
  int clicksIgnored = 0;
  int noRowSelect = 0;

 private:
  // The bars' ranges from the row and column counts.
  void UpdateRanges();
};
