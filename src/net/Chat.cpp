/*
 * Keeps a ring of recent lines and one line being typed, and draws both over the game view. A key
 * goes through OnKey to the pinyin box and then to EditKey, and both add text through Append,
 * which admits whole characters only. Enter shows the typed line, tries it as a command and passes
 * it to the network when RunCommand returns 0. AddLine, Expire and Draw share the ring, in which
 * head_ is the oldest line, tail_ the next free entry, and equality of the two means empty.
 */
#include "net/Chat.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/KeyTable.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/ImgLib.h"
#include "media/TextLayout.h"
#include "net/NetPlayerSet.h"
#include "net/PinYin.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "world/Game.h"
#include "world/Option.h"

// Constant-initialized, so other globals may use it during their own start-up.
constinit VChat Chat;

namespace {

namespace Key = plat::Key;

std::uint16_t White() { return DDRGB16(255, 255, 255); }
std::uint16_t Red() { return DDRGB16(255, 0, 0); }

// The byte count of the whole character at s (1 or 2), 0 when the byte
// there starts none.
int CharSize(const char* s) {
  // A lead byte at the very end sees the NUL as its second byte and gives 0, so callers never step
  // past the terminator. They must stop at the NUL themselves, as s[1] is read for it too.
  const auto c = static_cast<std::uint8_t>(s[0]);
  if (c >= 0x20 && c <= 0x7E) return 1;
  const auto second = static_cast<std::uint8_t>(s[1]);
  if (c >= 0xA1 && c <= 0xF7 && second >= 0xA1 && second <= 0xFE) return 2;
  return 0;
}

std::string Utf8(const char* gbText) {
  std::string out;
  if (!gb::ToUtf8(gbText, out)) out.assign(1, '?');
  return out;
}

std::string ColourName(std::uint32_t colour) {
  if (colour == White()) return "white";
  if (colour == Red()) return "red";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(colour));
  return hex;
}

// How many rows a text takes in a font wrapping at 640 pixels.
int Rows(const char* text, bool large) {
  // Runs the layout with callbacks that draw nothing: they note each glyph's y and return its
  // width. Glyphs from y 0 to y 40 give 40 / 20 + 1 = 3 rows; a text without glyphs counts as one.
  int first = 0, last = 0;
  bool any = false;
  auto seen = [&](int y) {
    if (!any) first = y;
    last = y;
    any = true;
  };
  LayoutText(
      0, 0, text, 640, VChat::kLineStep,
      [&](int, int y, std::uint8_t) {
        seen(y);
        return large ? 16 : 8;
      },
      [&](int, int y, std::uint8_t, std::uint8_t) {
        seen(y);
        return 16;
      });
  return any ? (last - first) / VChat::kLineStep + 1 : 1;
}

// Decimal digits only, within the i32 range.
bool ParseLimit(const char* text, std::int32_t& value) {
  if (!*text) return false;
  std::int64_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + (*p - '0');
    // Checked after every digit, so n stays small enough for the next multiplication. 2147483647
    // passes, 2147483648 is refused, and value is untouched on refusal.
    if (n > INT32_MAX) return false;
  }
  value = static_cast<std::int32_t>(n);
  return true;
}

const char* const kCredits[] = {
    "Varlo 2 Net 网络对战版"_gb,
    "程序: Varlo 开发组"_gb,
    "画面与声音: 全部由程序生成"_gb,
    "拼音词库: rime-pinyin-simp (Apache-2.0)"_gb,
};

}  // namespace

void VChat::Clear() {
  head_ = tail_ = 0;
  for (Line& line : lines_) line = Line{};
}

int VChat::LoadImages() {
  SetDataDir("\\mpc\\ui\\Common");
  ImgLib.Free(caretImage_);
  caretImage_ = ImgLib.Load("Cursor.mpc");
  return caretImage_ ? 1 : 0;
}

// The pinyin box is shared, and whoever's buffer it writes to owns it. Being active is not enough:
// it may be serving another input field.
bool VChat::OwnsPinYin() const { return PinYin.IsActive() && PinYin.Output() == pinyinOutput_; }

void VChat::ToggleInput() {
  inputOpen_ = inputOpen_ ? 0 : 1;
  if (!inputOpen_) ClosePinYin();
}

void VChat::ClosePinYin() {
  if (OwnsPinYin()) PinYin.SetActive(false);
}

// If the box is open for another field, this does not close it but points it at the chat's buffer.
void VChat::SwitchPinYin() {
  if (OwnsPinYin()) {
    PinYin.SetActive(false);
    return;
  }
  Game.GetScreenRect(screenRect_);
  PinYin.SetPos(screenRect_.left, screenRect_.bottom - 200);
  PinYin.SetOutput(pinyinOutput_, kPinyinSize);
  PinYin.SetActive(true);
}

void VChat::OnKey(WvMsg& message) {
  if (!inputOpen_ || message.code != WvMsgCode::KeyDown) return;
  // Tested before the pinyin box sees the key, so a key-down with Shift held only switches the box
  // and types nothing.
  if (message.p2 & WvModifier::Shift) {
    SwitchPinYin();
    message.code = WvMsgCode::None;
    return;
  }
  if (OwnsPinYin()) PinYin.OnKey(message);
  // Collected before the return below, because the key that completes a pinyin choice may be
  // consumed by the box; its text would otherwise wait for the next key. Clearing the buffer keeps
  // it from being added twice.
  if (pinyinOutput_[0]) {
    Append(pinyinOutput_);
    std::memset(pinyinOutput_, 0, sizeof pinyinOutput_);
  }
  if (message.code == WvMsgCode::None) return;
  EditKey(message);
}

// Whole characters, as many as fit in 64 bytes; a byte that starts no
// character is skipped.
void VChat::Append(const char* text) {
  std::size_t length = std::strlen(input_);
  for (const char* p = text; *p;) {
    const int size = CharSize(p);
    if (size == 0) {
      ++p;
      continue;
    }
    // Stops instead of trying later characters, so no gap appears in the text: with 63 bytes held,
    // a two-byte character ends the copy even if a letter follows.
    if (length + static_cast<std::size_t>(size) > kMaxInput) break;
    std::memcpy(input_ + length, p, static_cast<std::size_t>(size));
    length += static_cast<std::size_t>(size);
    p += size;
  }
  input_[length] = '\0';
  // Eight pixels a byte fits both widths of the 16-dot font: 8 for a letter, 16 for a two-byte
  // character.
  caretOffset_ = 8 * static_cast<std::int32_t>(length);
}

void VChat::EditKey(WvMsg& message) {
  const int key = message.p1;
  std::size_t length = std::strlen(input_);
  if (key == Key::Backspace) {
    if (length > 0) {
      // Append stores only whole characters, so a last byte of 0xA1 or more is the second half of
      // a pair and both bytes must go.
      if (static_cast<std::uint8_t>(input_[length - 1]) < 0xA1) --length;
      else if (length >= 2) length -= 2;
      input_[length] = '\0';
      caretOffset_ = 8 * static_cast<std::int32_t>(length);
    }
    message.code = WvMsgCode::None;
    return;
  }
  if (key == Key::Enter) {
    // On an empty line the message is left unconsumed, as is a key missing from the key table
    // below.
    if (length == 0) return;
    Enter();
    message.code = WvMsgCode::None;
    return;
  }
  for (const KeyTableRow& row : CurrentKeyTable(shiftKeys_ != 0)) {
    if (row.code == static_cast<std::uint32_t>(key)) {
      Append(row.text);
      message.code = WvMsgCode::None;
      return;
    }
  }
}

void VChat::Enter() {
  char line[kInputSize];
  std::memcpy(line, input_, sizeof line);
  // Shown before the command runs, so lines that the command itself adds come below it.
  AddLine(line, White(), 0);
  const int command = RunCommand(line);
  const int sent = command ? 0 : NetPlayerSet.SendChat(line);
  plat::Trace("chat entered \"%s\": command %d, sent %d", Utf8(line).c_str(), command, sent);
  input_[0] = '\0';
  caretOffset_ = 0;
}

// The keyword works whether cheats are on or off; everything after it needs them on. With cheats
// off, "credit" returns 0 and goes out as ordinary chat.
int VChat::RunCommand(const char* line) {
  if (!line) return 0;
  if (std::strcmp(line, kCheatKeyword) == 0) {
    Option.SetEnableCheat(Option.EnableCheat ? 0 : 1);
    plat::Trace("chat cheats %d", Option.EnableCheat);
    return 1;
  }
  if (!Option.EnableCheat) return 0;
  if (line[0] == '@') {
    const char* equals = std::strchr(line, '=');
    if (!equals) return 0;
    // The name lies between "@" and the first "=": "@setkillmax=30" gives "setkillmax" and "30".
    // Further equals signs stay in the value.
    const std::string name(line + 1, equals);
    return RunSetting(name.c_str(), equals + 1);
  }
  if (std::strcmp(line, "credit") == 0) {
    for (const char* credit : kCredits) AddLine(credit, Red(), 0);
    return 1;
  }
  if (std::strcmp(line, "allplayer") == 0) {
    Option.ToggleAllPlayers();
    plat::Trace("chat allplayer %d", Option.AllPlayers);
    return 1;
  }
  if (std::strcmp(line, "allmagic") == 0) {
    Option.ToggleAllMagic();
    plat::Trace("chat allmagic %d", Option.AllMagic);
    return 1;
  }
  if (std::strcmp(line, "god") == 0) return 1;
  return 0;
}

// "@name=value": the kill limit and the kick act on the host alone.
int VChat::RunSetting(const char* name, const char* value) {
  if (std::strcmp(name, "setkillmax") == 0) {
    std::int32_t limit = 0;
    // The order matters: SetKillMax is reached only on the host and with a number that parsed.
    const bool accepted = NetPlayerSet.IsHost() && ParseLimit(value, limit) && NetPlayerSet.SetKillMax(limit) == 1;
    plat::Trace("chat setkillmax \"%s\": %s", Utf8(value).c_str(), accepted ? "accepted" : "refused");
    // An accepted limit returns 0, so Enter also sends the line; a refused one stays local.
    return accepted ? 0 : 1;
  }
  if (std::strcmp(name, "kickoff") == 0) {
    // Never the local player: the host would end the game for everyone and
    // strand itself.
    const std::int32_t slot = NetPlayerSet.LocalSlot();
    // The slot range is tested first because Player is indexed with it.
    const bool own = slot >= 0 && slot < VNetPlayerSet::kSlots &&
                     std::strncmp(NetPlayerSet.Player(slot).name, value, sizeof NetPlayerSet.Player(slot).name) == 0;
    const bool kick = NetPlayerSet.IsHost() && value[0] && !own;
    if (kick) NetPlayerSet.KickByName(value);
    plat::Trace("chat kickoff \"%s\": %s", Utf8(value).c_str(), kick ? "kicked" : "refused");
    return 0;
  }
  return 0;
}

void VChat::AddLine(const char* text, std::uint32_t colour, std::int32_t large) {
  // strnlen looks at no more than 100 bytes, so an unterminated text is refused too. Each source
  // byte stores at most one byte below, so 99 bytes leave room for the NUL.
  if (!text || strnlen(text, kLineSize) > kMaxLineText) return;
  const bool wasEmpty = head_ == tail_;
  Line& line = lines_[tail_];
  line = Line{};
  std::size_t n = 0;
  for (const char* p = text; *p;) {
    const int size = CharSize(p);
    if (size == 0) {
      line.text[n++] = '?';
      ++p;
    } else {
      std::memcpy(line.text + n, p, static_cast<std::size_t>(size));
      n += static_cast<std::size_t>(size);
      p += size;
    }
  }
  line.colour = colour;
  line.large = large;
  plat::Trace("chat line font %d colour %s: %s", large == 1 ? 20 : 16, ColourName(colour).c_str(),
              Utf8(line.text).c_str());
  tail_ = (tail_ + 1) % kLines;
  // One entry is kept free, since a full ring would otherwise look empty. The sixteenth line
  // pushes out the oldest.
  if (tail_ == head_) {
    lines_[head_] = Line{};
    head_ = (head_ + 1) % kLines;
  }
  // The clock starts only with the first line; later ones do not prolong the oldest line's stay.
  if (wasEmpty) lastChange_ = plat::GetTickCount();
}

void VChat::Expire() {
  const std::uint32_t now = plat::GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000EA1 is 4001
  // ms, enough to drop a line. Each drop restarts the wait, so lines leave one at a time.
  if (now - lastChange_ <= kExpireMs || head_ == tail_) return;
  lines_[head_] = Line{};
  lastChange_ = now;
  head_ = (head_ + 1) % kLines;
}

void VChat::Draw() {
  Game.GetScreenRect(screenRect_);
  const int left = screenRect_.left;
  if (inputOpen_) {
    const int y = screenRect_.bottom - 100;
    // The caret shows in every second half-second.
    if ((plat::GetTickCount() / 500) % 2 == 1) ImgLib.Draw(caretImage_, left + caretOffset_, y, 0);
    inputColour_ = White();
    Font16.SetTextArea(640, kLineStep);
    Font16.SetColor(static_cast<std::uint16_t>(inputColour_));
    Font16.TextOut(left, y, input_);
    if (OwnsPinYin()) PinYin.Draw();
  }
  // This switch hides only the box of lines; the input line above is drawn regardless.
  if (!Game.chatLines) return;
  int y = screenRect_.top + kLineStep;
  for (int i = head_; i != tail_; i = (i + 1) % kLines) {
    const Line& line = lines_[i];
    const bool large = line.large == 1;
    const auto colour = static_cast<std::uint16_t>(line.colour);
    if (large) {
      Fontfx.SetTextArea(640, kLineStep);
      Fontfx.SetColor(colour);
      Fontfx.TextOut(left, y, line.text);
    } else {
      Font16.SetTextArea(640, kLineStep);
      Font16.SetColor(colour);
      Font16.TextOut(left, y, line.text);
    }
    // Moves on by the rows the text really took, so a wrapped line is not overdrawn by the next.
    y += kLineStep * Rows(line.text, large);
  }
}
