// The lobby's one-line name field: a text of at most 16 bytes of GB2312
// shown after the prompt "请输入姓名 : ", with a blinking caret. There is no
// input focus: a visible field takes every key-down its owner hands in,
// turned into text through the key table that the chat's shifted-keys flag
// selects, and Backspace deletes the last character.
#pragma once

#include <cstdint>

#include "frontend/NkWindow.h"

class NkEdit : public NkWindow {
 public:
  static constexpr int kTextSize = 32;
  static constexpr int kDisplaySize = 64;
  // The most bytes the text ever holds.
  static constexpr int kMaxText = 16;

  NkEdit() = default;
  // Frees the caret image.
  ~NkEdit() override;

  int Init(std::string_view file) override;
  void Draw() override;
  void HandleMessage(WvMsg* message) override;

  // Appends whole characters of text (a printable ASCII byte, or two bytes
  // of 0xA1 to 0xFE) while they fit in 16 bytes; stops at any other byte or
  // at the first character that does not fit. Then rebuilds the display.
  void AppendText(const char* text);

  const char* Text() const { return text_; }
  const char* Display() const { return display_; }
  std::int32_t CaretOffset() const { return caretOffset_; }
  std::int32_t TextLeft() const { return textLeft_; }
  std::int32_t TextTop() const { return textTop_; }
  std::int32_t TextWidth() const { return textWidth_; }
  std::int32_t TextHeight() const { return textHeight_; }
  std::uint16_t TextColour() const { return textColour_; }
  int CaretImage() const { return caret_; }

 private:
  void KeyStep(std::int32_t code);
  void Backspace();
  void RebuildDisplay();

  std::int32_t caretOffset_ = 0;
  std::uint16_t textColour_ = 0;
  std::int32_t textLeft_ = 0;
  std::int32_t textTop_ = 0;
  std::int32_t textHeight_ = 0;
  std::int32_t textWidth_ = 0;
  int caret_ = 0;
  char text_[kTextSize] = {};
  char display_[kDisplaySize] = {};
};
