// A lobby list: up to 100 rows of text in the 16-dot font, ItemHeight
// pixels apart inside the rows' area, the selected row in a pulsing gold and
// the others grey, with its own scroll bar as its child. A click inside the
// rows' area (its edges outside) selects the row under it and posts 402; a
// 302 from its bar makes the bar's Position the first row shown.
//
// Only rows 0 .. count - 1 are ever drawn or selected, whatever the top row
// is; a list whose ItemHeight is below 1 shows and selects no rows (its Init
// logs it). The bar's Max follows the rows: the first row of the last page.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/StrList.h"
#include "frontend/NkScrollBar.h"
#include "frontend/NkWindow.h"

class NkListBox : public NkWindow {
 public:
  NkListBox() = default;
  ~NkListBox() override;

  int Init(std::string_view file) override;
  void Draw() override;
  void HandleMessage(WvMsg* message) override;

  // Appends a row (a 101st is dropped); the bar's Max becomes
  // max(Min, rows - ListHeight / ItemHeight).
  void AddString(std::string_view text);
  // The first row shown, without a bound.
  void SetTopIndex(std::int32_t row) { top_ = row; }

  // The owner reads the selection and the rows, and clears the rows before
  // it adds new ones (which changes neither selection, top row nor Max).
  std::int32_t Selected() const { return selected_; }
  void SetSelected(std::int32_t row) { selected_ = row; }
  std::int32_t TopIndex() const { return top_; }
  WvStrList& Rows() { return rows_; }
  NkScrollBar& ScrollBar() { return scrollBar_; }

  std::int32_t ItemHeight() const { return itemHeight_; }
  std::int32_t ListLeft() const { return listLeft_; }
  std::int32_t ListTop() const { return listTop_; }
  std::int32_t ListWidth() const { return listWidth_; }
  std::int32_t ListHeight() const { return listHeight_; }
  std::uint16_t TextColour() const { return textColour_; }
  std::uint16_t HighlightColour() const { return highlight_; }

  // The pulse that every list's highlight shares: -21 .. 1.
  static std::int32_t Pulse();

 private:
  // Whole rows in the rows' area; 0 when ItemHeight is below 1.
  std::int32_t PageRows() const;

  std::int32_t itemHeight_ = 0;
  std::int32_t selected_ = 0;
  std::int32_t top_ = 0;
  std::int32_t listLeft_ = 0;
  std::int32_t listTop_ = 0;
  std::int32_t listWidth_ = 0;
  std::int32_t listHeight_ = 0;
  WvStrList rows_;
  NkScrollBar scrollBar_;
  std::uint16_t textColour_ = 0;
  std::uint16_t highlight_ = 0;
};
