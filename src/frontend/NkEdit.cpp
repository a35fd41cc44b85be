/*
 * Keeps a short GB2312 text, edits it from key codes and draws it behind a prompt with a blinking
 * caret. A key goes through the current key table to AppendText, or to Backspace, and both work in
 * whole characters so that a two-byte one is never split. The drawn string is a separate copy,
 * which has to be rebuilt after each change of the text.
 */
#include "frontend/NkEdit.h"

#include <cstdio>
#include <cstring>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "frontend/KeyTable.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "net/Chat.h"
#include "platform/Clock.h"

namespace {

constexpr std::int32_t kBackspace = 14;

bool IsGbByte(std::uint8_t c) { return c >= 0xA1 && c <= 0xFE; }

}  // namespace

NkEdit::~NkEdit() { ImgLib.Free(caret_); }

int NkEdit::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkEdit", "Edit")) return 0;
  kind_ = NkKind::Edit;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  textLeft_ = ReadInt(ini, "TextLeft");
  textTop_ = ReadInt(ini, "TextTop");
  textWidth_ = ReadInt(ini, "TextWidth", width_);
  textHeight_ = ReadInt(ini, "TextHeight", height_);
  image_ = LoadImage(ini, "Image");
  caret_ = LoadImage(ini, "CursorImage");
  textColour_ = DDRGB16(64, 64, 255);
  std::strcpy(text_, "DONDON");
  RebuildDisplay();
  visible_ = 1;
  return 1;
}

// The prompt takes 13 bytes in GB2312, so with 16 bytes of text and the terminator 30 of the 64
// are used.
void NkEdit::RebuildDisplay() { std::snprintf(display_, sizeof display_, "请输入姓名 : %s"_gb, text_); }

void NkEdit::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, 0);
  const std::int32_t x = WrapAdd(rect_.left, textLeft_), y = WrapAdd(rect_.top, textTop_);
  // On for the odd half-seconds: a blink of one second.
  if (plat::GetTickCount() / 500 % 2 == 1) {
    // 8 dots a byte, prompt included: 13 + 6 bytes put the caret at 152.
    caretOffset_ = 8 * static_cast<std::int32_t>(std::strlen(display_));
    ImgLib.Draw(caret_, WrapAdd(x, caretOffset_), y, 0);
  }
  Font16.SetTextArea(textWidth_, textHeight_);
  Font16.SetColor(textColour_);
  Font16.TextOut(x, y, display_);
  DrawChildren();
}

void NkEdit::HandleMessage(WvMsg* message) {
  if (!message) return;
  PassToNext(message);
  if (!visible_) return;
  if (message->code == WvMsgCode::KeyDown) KeyStep(message->p1);
  PassToChildren(message);
}

void NkEdit::KeyStep(std::int32_t code) {
  if (code == kBackspace) {
    Backspace();
  } else {
    // The table is chosen anew for each key, so a switch of the shift flag affects the next key; a
    // code without a row adds nothing.
    for (const KeyTableRow& row : CurrentKeyTable(Chat.ShiftKeys() != 0)) {
      if (row.code == static_cast<std::uint32_t>(code)) AppendText(row.text);
    }
  }
  RebuildDisplay();
}

// A last byte of 0xA1 or more is the second byte of a GB2312 character.
void NkEdit::Backspace() {
  // "A" and one Chinese character are 3 bytes; the first Backspace leaves 1, the second 0, and
  // further ones do nothing.
  std::size_t n = std::strlen(text_);
  if (n == 0) return;
  if (static_cast<std::uint8_t>(text_[n - 1]) >= 0xA1 && n >= 2) n -= 2;
  else n -= 1;
  text_[n] = '\0';
}

void NkEdit::AppendText(const char* text) {
  if (text) {
    std::size_t n = std::strlen(text_);
    const auto* s = reinterpret_cast<const std::uint8_t*>(text);
    for (;;) {
      std::size_t size = 0;
      // The second byte is read only after a valid first one, so the scan cannot pass the
      // terminator, which itself gives size 0 and ends the loop.
      if (s[0] >= 0x20 && s[0] <= 0x7E) size = 1;
      else if (IsGbByte(s[0]) && IsGbByte(s[1])) size = 2;
      // At 15 bytes an ASCII character still fits, but a two-byte one would make 17 and is left
      // out whole.
      if (size == 0 || n + size > kMaxText) break;
      std::memcpy(text_ + n, s, size);
      n += size;
      s += size;
    }
    text_[n] = '\0';
  }
  RebuildDisplay();
}
