/*
 * Holds up to eight result lines and an optional winner of the finished game, and draws them below
 * a fixed notice. Both SetResult overloads write one slot of lines_, cut between whole characters,
 * and DrawTexts reads what is stored there. A slot that is not written again keeps its old text,
 * so ClearResults has to run before the results of a new game go in. OK clears everything, then
 * switches to the session list and its music.
 */
#include "frontend/SessionEnd.h"

#include <cstdio>
#include <cstring>

#include "engine/Gb2312.h"
#include "frontend/LobbyNet.h"
#include "media/Music.h"
#include "shell/Screen.h"

TWvSessionEnd SessionEnd;

namespace {

// Characters of a GB2312 text: a byte of 0xA1 or more and the byte after it
// are one. End is where `chars` characters end (or the text does).
std::size_t CharEnd(const char* text, std::size_t length, std::int32_t chars) {
  std::size_t i = 0;
  for (std::int32_t n = 0; n < chars && i < length; ++n) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    // A lead byte that is the last byte of the text counts as one character, so i never passes
    // length. Example: one ASCII letter followed by two-byte characters, with chars 2, ends at
    // byte 1 + 2 = 3.
    i += c >= 0xA1 && i + 1 < length ? 2 : 1;
  }
  return i;
}

std::int32_t CharCount(const char* text) {
  const std::size_t length = std::strlen(text);
  std::int32_t n = 0;
  // Steps exactly as CharEnd does; the two must agree, or the room computed for a name would not
  // match its cut.
  for (std::size_t i = 0; i < length; ++n) i += static_cast<std::uint8_t>(text[i]) >= 0xA1 && i + 1 < length ? 2 : 1;
  return n;
}

}  // namespace

TWvSessionEnd::TWvSessionEnd() : TWvLobbyScreen("\\ini\\ui\\SessionEnd", "SessionEnd") {}

void TWvSessionEnd::Init() {
  InitFrame();
  AddWidget(OkBtn, "OkBtn.ini");
  ClearResults();
}

void TWvSessionEnd::SetResult(std::int32_t position, const char* name, std::int32_t kills) {
  if (position < 0 || position >= kLines) return;
  char* line = lines_[position];
  std::memset(line, 0, kLineSize);
  if (!name || !name[0]) return;
  char tail[48];
  std::snprintf(tail, sizeof tail, " 已杀死了%d个敌人"_gb, static_cast<int>(kills));
  // The name gives way to the rest of the line.
  const std::int32_t room = kLineChars - CharCount(tail);
  const std::size_t nameLength = strnlen(name, kLineSize);
  // With 5 kills the tail is 9 characters (space, 4, digit, 3), which leaves 18 for the name. Even
  // 27 two-byte characters take only 54 bytes, so the line fits its 80 without snprintf splitting
  // a character.
  const std::size_t cut = room > 0 ? CharEnd(name, nameLength, room) : 0;
  std::snprintf(line, kLineSize, "%.*s%s", static_cast<int>(cut), name, tail);
}

void TWvSessionEnd::SetResult(std::int32_t position, const char* text) {
  if (position < 0 || position >= kLines) return;
  char* line = lines_[position];
  std::memset(line, 0, kLineSize);
  if (!text) return;
  // Measuring at most kLineSize - 1 bytes keeps the last byte zero; the memset above supplies the
  // terminator that memcpy does not write.
  const std::size_t cut = CharEnd(text, strnlen(text, kLineSize - 1), kLineChars);
  std::memcpy(line, text, cut);
}

void TWvSessionEnd::ClearResults() {
  std::memset(lines_, 0, sizeof lines_);
  // winner_ keeps its old value here, so it means something only while hasWinner_ is true.
  hasWinner_ = false;
}

void TWvSessionEnd::SetWinner(std::int32_t redWon) {
  winner_ = redWon ? 1 : 0;
  hasWinner_ = true;
}

void TWvSessionEnd::OnMessage(WvMsg& message) {
  if (message.code != WvMsgCode::LobbyButtonClicked || message.sender != OkBtn.Id()) return;
  ClearResults();
  ScreenSetState(ScreenId::SelectSession);
  BgMusic.Play("ZbNet01.wav");
}

void TWvSessionEnd::DrawTexts() {
  const std::int32_t x = WrapAdd(rect_.left, 100), y = WrapAdd(rect_.top, 150);
  Text20(x, y, "游戏已结束，请选择确认重新开始."_gb, 255, 255, 255, kTextWidth);
  const char* winner = "";
  if (hasWinner_) {
    const int mode = LobbyNetTable().gameMode();
    // In mode 2 a winner_ of 1 reads as a chase that did not succeed and 0 as one that did. Any
    // other mode leaves the text empty, and no winner line is drawn.
    if (mode == 1) winner = winner_ ? "红队获胜"_gb : "白队获胜"_gb;
    else if (mode == 2) winner = winner_ ? "追杀没有成功"_gb : "追杀成功"_gb;
  }
  if (winner[0]) Text20(x, WrapAdd(y, 40), winner, 255, 255, 255, kTextWidth);
  // The results start 60 below the notice whether or not a winner line stands at 40. Empty slots
  // take no height: with only positions 0 and 2 filled, the lines are drawn at 60 and 80.
  std::int32_t at = WrapAdd(y, 60);
  for (const char* line : lines_) {
    if (!line[0]) continue;
    Text20(x, at, line, 255, 255, 255, kTextWidth);
    at = WrapAdd(at, 20);
  }
}
