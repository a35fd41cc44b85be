// The in-game chat: a box of recent lines at the top of the game view, fed
// by the network game (joins, departures, kills, other players' lines, the
// score) and by the local player, and an input line at the bottom, opened
// with F11, whose text goes to every player or, when it is a command, is
// run here. Shift switches the pinyin input for Chinese text.
//
// Lines are stored as whole characters: a byte 0x20..0x7E, or a lead byte
// 0xA1..0xF7 with a second byte 0xA1..0xFE; any other byte shows as "?",
// so that a peer's text can never split a character or reach the fonts as
// control bytes.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class VChat {
 public:
  static constexpr int kLines = 16;  // ring entries; at most 15 lines shown
  static constexpr int kLineSize = 100;
  static constexpr int kMaxLineText = kLineSize - 1;
  static constexpr int kInputSize = 100;
  static constexpr int kMaxInput = 64;
  static constexpr int kPinyinSize = 50;
  static constexpr std::uint32_t kExpireMs = 4000;
  static constexpr int kLineStep = 20;

  struct Line {
    char text[kLineSize] = {};
    std::uint32_t colour = 0;  // 16-bit pixel value
    std::int32_t large = 0;    // 1: the 20-dot font, else the 16-dot font
  };

  constexpr VChat() = default;

  // Empties the ring (at the start of every network game).
  void Clear();
  // The caret picture "\mpc\ui\Common\Cursor.mpc"; 1, or 0 when it did not
  // load.
  int LoadImages();
  bool IsInputOpen() const { return inputOpen_ != 0; }
  // F11; closing also closes the pinyin box the chat opened.
  void ToggleInput();
  // A key-down message while the input line is open; a key it uses is
  // consumed (code 0).
  void OnKey(WvMsg& message);
  // Appends a line to the box; a null text or one longer than 99 bytes is
  // ignored.
  void AddLine(const char* text, std::uint32_t colour, std::int32_t large);
  // Once a frame: drops the oldest line 4 s after the last change.
  void Expire();
  // Once a frame inside the locked back buffer.
  void Draw();
  // Runs the entered line when it is a command; 1 when it is not to be
  // sent.
  int RunCommand(const char* line);

  // The shifted-keys flag: while it is set, typed keys are read through
  // ShiftKeyTable (the chat's input line and the lobby's name field).
  std::int32_t ShiftKeys() const { return shiftKeys_; }
  void SetShiftKeys(std::int32_t on) { shiftKeys_ = on ? 1 : 0; }
  void ToggleShiftKeys() { shiftKeys_ = shiftKeys_ ? 0 : 1; }

  // What the chat holds now.
  const char* InputLine() const { return input_; }
  std::int32_t LineCount() const { return (tail_ - head_ + kLines) % kLines; }
  // Line n of the box, the oldest first; null past the last.
  const Line* GetLine(int n) const {
    return n >= 0 && n < LineCount() ? &lines_[(head_ + n) % kLines] : nullptr;
  }
  std::uint32_t LastChange() const { return lastChange_; }
  const WvRect& ScreenRect() const { return screenRect_; }
  // True while the pinyin box is open for this input line.
  bool OwnsPinYin() const;

  // The word that switches the cheats on and off.
  static constexpr const char* kCheatKeyword = "lanyue";

 private:
  void SwitchPinYin();
  void ClosePinYin();
  void Append(const char* text);
  void EditKey(WvMsg& message);
  void Enter();
  int RunSetting(const char* name, const char* value);

  std::int32_t inputOpen_ = 0;
  std::uint32_t inputColour_ = 0xFFFF;  // white, converted again at each draw
  WvRect screenRect_{};
  std::int32_t caretOffset_ = 0;
  std::int32_t caretImage_ = 0;
  char pinyinOutput_[kPinyinSize] = {};
  char input_[kInputSize] = {};
  Line lines_[kLines] = {};
  std::int32_t head_ = 0;
  std::int32_t tail_ = 0;
  std::uint32_t lastChange_ = 0;
  std::int32_t shiftKeys_ = 0;
};

extern VChat Chat;
