/*
 * Draws a page of text rows and maps a click back to a row with the same geometry: the rows' area,
 * the row height and the top row. Adding rows widens the scroll bar's range, and the bar's change
 * message in turn moves the top row. The selection is a plain index, checked against the row count
 * when a click sets it. The highlight's pulse is shared, so each visible list that is drawn moves
 * it on.
 */
#include "frontend/NkListBox.h"

#include <algorithm>
#include <string>

#include "engine/DxDraw.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/Font16.h"
#include "media/ImgLib.h"

namespace {

// One pulse for every list: it runs between -21 and +1 by one step a draw.
constinit std::int32_t g_pulse = 0;
constinit std::int32_t g_pulseStep = 1;

}  // namespace

NkListBox::~NkListBox() = default;

std::int32_t NkListBox::Pulse() { return g_pulse; }

int NkListBox::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkListBox", "ListBox")) return 0;
  kind_ = NkKind::ListBox;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  itemHeight_ = ReadInt(ini, "ItemHeight", 20);
  listLeft_ = ReadInt(ini, "ListLeft");
  listTop_ = ReadInt(ini, "ListTop");
  listWidth_ = ReadInt(ini, "ListWidth", width_);
  listHeight_ = ReadInt(ini, "ListHeight", height_);
  image_ = LoadImage(ini, "Image");
  const std::string bar = ini.ReadString("Init", "ScrollBar", "");
  if (itemHeight_ < 1) {
    DebugLog("NkListBox::Init(%.*s) ItemHeight Error", static_cast<int>(file.size()), file.data());
  }
  // The list works without its bar when the bar's file fails.
  scrollBar_.Init(bar);
  AddChild(&scrollBar_);
  visible_ = 1;
  top_ = 0;
  selected_ = 0;
  textColour_ = DDRGB16(128, 128, 128);
  return 1;
}

std::int32_t NkListBox::PageRows() const {
  // Guards the division; a height of 100 with rows of 20 gives 5.
  if (itemHeight_ < 1) return 0;
  return std::max(0, listHeight_ / itemHeight_);
}

void NkListBox::AddString(std::string_view text) {
  if (!rows_.Add(text)) return;
  // With 12 rows and 5 on a page Max is 7, which shows rows 7 to 11; a list shorter than a page
  // stays at Min.
  scrollBar_.SetMax(std::max(scrollBar_.Min(), rows_.Count - PageRows()));
}

void NkListBox::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, 0);
  g_pulse += g_pulseStep;
  // The step turns only after the limit is passed, hence the range of -21 to 1. Blue therefore
  // runs from 1 to 23 and never drops below zero.
  if (g_pulse > 0) g_pulseStep = -1;
  else if (g_pulse < -20) g_pulseStep = 1;
  highlight_ = DDRGB16(252 + g_pulse, 212 + g_pulse, 22 + g_pulse);
  if (itemHeight_ >= 1) {
    Font16.SetTextArea(listWidth_, itemHeight_);
    const std::int32_t x = WrapAdd(rect_.left, listLeft_);
    const std::int32_t y0 = WrapAdd(rect_.top, listTop_);
    // Summed in 64 bits because the top row has no bound and could overflow. A negative top starts
    // at row 0 but keeps its offset: with top -2, row 0 is drawn in the third place.
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{top_} + listHeight_ / itemHeight_, rows_.Count);
    for (std::int64_t row = std::max<std::int32_t>(top_, 0); row < end; ++row) {
      const auto shown = static_cast<std::int32_t>(row - top_);
      Font16.SetColor(row == selected_ ? highlight_ : textColour_);
      Font16.TextOut(x, WrapAdd(y0, WrapMul(shown, itemHeight_)), rows_[static_cast<int>(row)]);
    }
  }
  DrawChildren();
}

void NkListBox::HandleMessage(WvMsg* message) {
  if (!message) return;
  PassToNext(message);
  if (!visible_) return;
  if (message->code == WvMsgCode::LButtonDown && HitTest(message->p1, message->p2) && itemHeight_ >= 1) {
    const std::int32_t dx = WrapSub(message->p1, rect_.left), dy = WrapSub(message->p2, rect_.top);
    if (listLeft_ < dx && dx < WrapAdd(listLeft_, listWidth_) && listTop_ < dy && dy < WrapAdd(listTop_, listHeight_)) {
      // With ListTop 10, rows of 20 and top 3, a click at dy 55 gives 45 / 20 = 2, so row 5.
      const std::int32_t row = WrapAdd(WrapSub(dy, listTop_) / itemHeight_, top_);
      // A click on the blank space below the last row keeps the old selection and posts nothing.
      if (row >= 0 && row < rows_.Count) {
        selected_ = row;
        Post(WvMsgCode::ListSelect, row, 0, 0);
      }
    }
  } else if (message->code == WvMsgCode::LobbyScrollChanged && message->sender == scrollBar_.Id()) {
    // Taken only from this list's own bar, as the sender test ensures.
    top_ = message->p1;
  }
  PassToChildren(message);
}
