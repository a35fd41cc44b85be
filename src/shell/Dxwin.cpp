/*
 * Passes paint requests to the callback, if one is set, and hides the system cursor on request.
 */
#include "shell/Dxwin.h"

void TDXView::Paint() {
  if (paint_) paint_();
}

void TDXView::SetCursor(int cursor) {
  cursor_ = cursor;
  if (cursor == -1) plat::HideSystemCursor();
}
