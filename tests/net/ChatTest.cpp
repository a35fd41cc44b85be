// The chat's input line, its commands and its ring of lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "net/ChatFixture.h"
#include "world/Option.h"

namespace {

using namespace chattest;

// Drives VChat with key messages and checks the edited line, what went out on the network and what
// was echoed, then tests the ring of lines directly through AddLine and Expire. A key goes to the
// pinyin box or to the input line depending on who owns the open box, and Enter takes a finished
// line through the commands before it is sent. The pinyin input, the options, the player set and
// the captured sends are globals, so the table-driven tests make a new VChat for each case and
// also put back the globals their cases change. Time comes from the fixture's manual clock.
struct KeyPress {
  int key;
  int modifiers = 0;
};

// The presses carry no modifiers, so they type or edit and do not switch the pinyin box.
std::vector<KeyPress> Repeat(int key, int n) { return std::vector<KeyPress>(static_cast<std::size_t>(n), KeyPress{key}); }
std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Shift, the letters of a pinyin, Space (its first candidate), Enter (the
// composed text to the line), Shift again.
std::vector<KeyPress> Pinyin(std::vector<int> letters) {
  // A press with the Shift modifier opens the box for the chat, and the one at the end closes it
  // again, so keys appended after this sequence act on the line itself.
  std::vector<KeyPress> out = {{Key::LeftShift, WvModifier::Shift}};
  for (int k : letters) out.push_back({k});
  out.push_back({Key::Space});
  out.push_back({Key::Enter});
  out.push_back({Key::LeftShift, WvModifier::Shift});
  return out;
}

using ChatInput = ChatTest;

TEST_F(ChatInput, KeySequencesEditTheLine) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    bool shifted;
    std::string line;
    // Whether the chat took the last key of the sequence; the results of earlier keys are
    // overwritten.
    bool lastConsumed;
    std::vector<std::string> sent;
    std::vector<std::string> echo;
  };
  // These eight letters are one dictionary entry whose candidate is two characters, 4 bytes in
  // GB2312.
  const std::vector<int> zhongguo = {Key::Z, Key::H, Key::O, Key::N, Key::G, Key::G, Key::U, Key::O};
  // The line holds 64 bytes and never half a character. After 61 letters the 4-byte word would
  // need 65, so only its first character goes in and the line ends at 63; after 62 letters the
  // same character fills it to 64. Key::Digit1 + 6 is the 7 key: it types 7 unshifted, but has no
  // character in the shifted state and is passed on.
  const Case cases[] = {
      {"70 letters keep 64", Repeat(Key::A, 70), false, std::string(64, 'a'), true, {}, {}},
      {"61 bytes and a 4-byte word give 63", Repeat(Key::B, 61) + Pinyin(zhongguo), false,
       std::string(61, 'b') + "中"_gb, true, {}, {}},
      {"62 bytes and a 4-byte word give 64", Repeat(Key::B, 62) + Pinyin(zhongguo), false,
       std::string(62, 'b') + "中"_gb, true, {}, {}},
      {"Backspace after a Chinese character", Repeat(Key::A, 1) + Pinyin(zhongguo) + Repeat(Key::Backspace, 1), false,
       "a中"_gb, true, {}, {}},
      {"Backspace after a", Repeat(Key::A, 3) + Repeat(Key::Backspace, 1), false, "aa", true, {}, {}},
      {"Backspace on an empty line", Repeat(Key::Backspace, 2), false, "", true, {}, {}},
      {"Enter on an empty line is passed on", Repeat(Key::Enter, 1), false, "", false, {}, {}},
      {"Enter sends and echoes", Repeat(Key::H, 1) + Repeat(Key::I, 1) + Repeat(Key::Enter, 1), false, "", true,
       {"hi"}, {"hi"}},
      {"Shift on a letter switches the pinyin", {{Key::A, WvModifier::Shift}}, false, "", true, {}, {}},
      {"Shift with Ctrl", {{Key::B, WvModifier::Shift | WvModifier::Ctrl}}, false, "", true, {}, {}},
      {"a key without a row", Repeat(Key::F1, 1), false, "", false, {}, {}},
      {"an arrow key", Repeat(Key::Up, 1), false, "", false, {}, {}},
      {"Escape", Repeat(Key::Escape, 1), false, "", false, {}, {}},
      {"shifted: 30 types A", Repeat(Key::A, 1), true, "A", true, {}, {}},
      {"shifted: 8 types nothing", Repeat(Key::Digit1 + 6, 1), true, "", false, {}, {}},
      {"unshifted: 8 types 7", Repeat(Key::Digit1 + 6, 1), false, "7", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new chat starts with an empty line and ring, so no case sees the text or echo of the one
    // before.
    VChat chat;
    chat.ToggleInput();
    chat.SetShiftKeys(c.shifted);
    SentChats().clear();
    bool consumed = false;
    for (const KeyPress& p : c.keys) {
      WvMsg m = Down(p.key, p.modifiers);
      chat.OnKey(m);
      // OnKey takes the message by reference and sets its code to None when it uses the key.
      consumed = m.code == WvMsgCode::None;
    }
    EXPECT_EQ(chat.InputLine(), c.line);
    EXPECT_EQ(consumed, c.lastConsumed);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Lines(chat), c.echo);
    if (!c.echo.empty()) {
      EXPECT_EQ(chat.GetLine(0)->colour, DDRGB16(255, 255, 255));
    }
    // The box is global and some cases leave it open, which would change how the next case's keys
    // are handled.
    PinYin.SetActive(false);
  }
}

TEST_F(ChatInput, ChineseTypedThroughPinyinJoinsTheLineAndIsSentWithIt) {
  Type("hi");
  ASSERT_TRUE(Press(Key::LeftShift, WvModifier::Shift));
  EXPECT_TRUE(chat_.OwnsPinYin());
  EXPECT_EQ(PinYin.X(), 0);
  // The box opens at the left edge, 200 pixels above the bottom of the 480-line display.
  EXPECT_EQ(PinYin.Y(), 480 - 200);
  for (int k : {Key::N, Key::I, Key::H, Key::A, Key::O}) ASSERT_TRUE(Press(k));
  EXPECT_EQ(chat_.InputLine(), std::string("hi"));  // letters go to the box, not the line
  ASSERT_TRUE(Press(Key::Space));
  ASSERT_TRUE(Press(Key::Enter));  // the composed text joins the line
  EXPECT_EQ(chat_.InputLine(), "hi"_gb + std::string("你好"_gb));
  // Backspace with no letters typed deletes from the line; digits stay in
  // the box while it is open.
  ASSERT_TRUE(Press(Key::Backspace));
  EXPECT_EQ(chat_.InputLine(), "hi"_gb + std::string("你"_gb));
  // The 4 key is consumed without reaching the line; the same key types 4 at the end, once the box
  // is closed.
  ASSERT_TRUE(Press(Key::Digit1 + 3));
  EXPECT_EQ(chat_.InputLine(), "hi"_gb + std::string("你"_gb));
  // This Enter only moves the composed character into the line, so sending takes another one.
  for (int k : {Key::H, Key::A, Key::O, Key::Space, Key::Enter}) ASSERT_TRUE(Press(k));
  ASSERT_TRUE(Press(Key::Enter));  // nothing composed: the chat sends
  EXPECT_EQ(Sent(), std::vector<std::string>{"hi你好"_gb});
  EXPECT_EQ(Lines(chat_), std::vector<std::string>{"hi你好"_gb});
  EXPECT_STREQ(chat_.InputLine(), "");
  // Either Shift key switches the box.
  ASSERT_TRUE(Press(Key::RightShift, WvModifier::Shift));
  EXPECT_FALSE(PinYin.IsActive());
  ASSERT_TRUE(Press(Key::Digit1 + 3));
  EXPECT_STREQ(chat_.InputLine(), "4");
}

// What the pinyin box composed stays there while it is closed and comes
// back when the chat opens it again; closing the input line closes it.
TEST_F(ChatInput, ThePinyinBoxKeepsItsTextAndClosesWithTheLine) {
  ASSERT_TRUE(Press(Key::LeftShift, WvModifier::Shift));
  for (int k : {Key::N, Key::I}) Press(k);
  // Space picks the first candidate into the composed text. Without an Enter it stays in the box
  // and does not join the line.
  Press(Key::Space);
  Press(Key::LeftShift, WvModifier::Shift);
  EXPECT_FALSE(PinYin.IsActive());
  Press(Key::LeftShift, WvModifier::Shift);
  EXPECT_EQ(std::string(PinYin.Composed()), "你"_gb);
  // Closing the line closes the box too, and opening the line again does not bring the box back.
  chat_.ToggleInput();
  EXPECT_FALSE(chat_.IsInputOpen());
  EXPECT_FALSE(PinYin.IsActive());
  EXPECT_FALSE(Press(Key::A));  // closed: the chat takes nothing
  chat_.ToggleInput();
  EXPECT_FALSE(PinYin.IsActive());
}

// A box another owner left open neither takes the chat's keys nor is
// closed by the chat; Shift gives it to the chat.
TEST_F(ChatInput, APinyinBoxOpenedElsewhereIsNotTheChats) {
  char name[50] = {};
  // Pointing the output at another buffer is what takes the box away from the chat, even before it
  // is opened.
  PinYin.SetOutput(name, sizeof name);
  PinYin.SetActive(true);
  EXPECT_FALSE(chat_.OwnsPinYin());
  ASSERT_TRUE(Press(Key::N));
  EXPECT_STREQ(chat_.InputLine(), "n");
  EXPECT_STREQ(PinYin.Typed(), "");
  // Closing the line must leave a box that belongs to someone else active.
  chat_.ToggleInput();
  EXPECT_TRUE(PinYin.IsActive());
  chat_.ToggleInput();
  // The box is already active, so this Shift takes it over instead of closing it.
  ASSERT_TRUE(Press(Key::LeftShift, WvModifier::Shift));
  EXPECT_TRUE(chat_.OwnsPinYin());
  for (int k : {Key::N, Key::I}) Press(k);
  Press(Key::Space);
  Press(Key::Enter);
  EXPECT_EQ(chat_.InputLine(), "n"_gb + std::string("你"_gb));
  // The composed text went to the chat's line, and the former owner's buffer received nothing.
  EXPECT_STREQ(name, "");
}

// --- commands -----------------------------------------------------------

using ChatCommands = ChatTest;

TEST_F(ChatCommands, OnlyTheirMachineAndTheHostActOnThem) {
  struct Case {
    const char* line;
    // Option.EnableCheat before the line is entered. At 0 the commands are plain text, except for
    // the keyword, which flips the switch.
    int cheat;
    bool host;
    // Kills credited to this machine's player before the line is entered; they decide which new
    // limits are accepted.
    int best;
    // results
    bool sent;
    int cheatAfter;
    // 15 is the limit Unseat sets, so 15 here means the command changed nothing.
    int limitAfter;
    std::vector<std::string> kicks;
    // The number of red lines that follow the echo; only an accepted "credit" adds them.
    int redLines = 0;
    int allPlayers = 0;
    int allMagic = 0;
    const char* other = "Wolf";  // the other player's name
  };
  const char* kw = VChat::kCheatKeyword;
  // With 3 best kills a limit of 6 is refused and 7 is set; with 8, even 20 is refused. The number
  // must be plain digits within a signed 32-bit value, so 2147483647 passes and 2147483648 does
  // not. A refused @setkillmax= stays here, while @kickoff lines go out even when they drop
  // nobody. The name to kick is everything after the first '=', so "a=b" matches whole and "a"
  // does not match it, and the player's own name is never dropped.
  const Case cases[] = {
      {kw, 0, false, 0, false, 1, 15, {}},
      {kw, 1, false, 0, false, 0, 15, {}},
      {kw, 0, true, 0, false, 1, 15, {}},
      {"credit", 0, true, 0, true, 0, 15, {}},
      {"credit", 1, false, 0, false, 1, 15, {}, 4},
      {"@setkillmax=20", 1, false, 3, false, 1, 15, {}},
      {"@setkillmax=20", 1, true, 3, true, 1, 20, {}},
      {"@setkillmax=20", 0, true, 3, true, 0, 15, {}},
      {"@setkillmax=6", 1, true, 3, false, 1, 15, {}},
      {"@setkillmax=7", 1, true, 3, true, 1, 7, {}},
      {"@setkillmax=20", 1, true, 8, false, 1, 15, {}},
      {"@setkillmax=abc", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax=99999999999", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax=2147483647", 1, true, 0, true, 1, 2147483647, {}},
      {"@setkillmax=2147483648", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax=-5", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax=+5", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax=", 1, true, 0, false, 1, 15, {}},
      {"@setkillmax", 1, true, 0, true, 1, 15, {}},
      {"@kickoff=Wolf", 1, true, 0, true, 1, 15, {"Wolf"}},
      {"@kickoff=Wolf", 1, false, 0, true, 1, 15, {}},
      {"@kickoff=Dondon", 1, true, 0, true, 1, 15, {}},
      {"@kickoff=Dondon", 1, false, 0, true, 1, 15, {}},
      {"@kickoff=", 1, true, 0, true, 1, 15, {}},
      {"@kickoff=Wolf", 0, true, 0, true, 0, 15, {}},
      {"@kickoff=a=b", 1, true, 0, true, 1, 15, {"a=b"}, 0, 0, 0, "a=b"},
      {"@kickoff=a", 1, true, 0, true, 1, 15, {}, 0, 0, 0, "a=b"},
      {"@other=1", 1, true, 0, true, 1, 15, {}},
      {"allplayer", 1, false, 0, false, 1, 15, {}, 0, 1, 0},
      {"allplayer", 0, false, 0, true, 0, 15, {}, 0, 0, 0},
      {"allmagic", 1, false, 0, false, 1, 15, {}, 0, 0, 1},
      {"god", 1, false, 0, false, 1, 15, {}},
      {"god", 0, false, 0, true, 0, 15, {}},
      {"hello", 1, false, 0, true, 1, 15, {}},
      {"Credit", 1, false, 0, true, 1, 15, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.host ? " host" : " client") + " cheat " + std::to_string(c.cheat));
    // Clears AllPlayers and AllMagic as well, which an earlier case may have switched on.
    Option = TOption{};
    Option.EnableCheat = c.cheat;
    // Empties the slots, the kill counts and the capture lists and restores the limit of 15, so
    // each case counts from zero.
    Unseat();
    // The host sits in slot 0 in both arrangements; as a client this machine takes slot 1.
    if (c.host) Seat(true, 0, "Dondon", 1, c.other);
    else Seat(false, 1, "Dondon", 0, c.other);
    if (c.host) GiveBestKills(0, 1, c.best);
    else GiveBestKills(1, 0, c.best);
    VChat chat;
    chat.ToggleInput();
    chat.SetShiftKeys(0);
    // Typed and entered on the input line.
    for (char ch : std::string(c.line)) {
      int key = 0;
      bool shifted = false;
      for (const KeyTableRow& row : KeyTable) {
        // Only rows whose text is exactly this one character count, so a row with a longer text
        // cannot match on its first letter.
        if (row.text[0] == ch && !row.text[1]) key = static_cast<int>(row.code);
      }
      if (!key) {
        // A character missing from the plain table, such as a capital, is looked up among the
        // shifted ones.
        for (const KeyTableRow& row : ShiftKeyTable) {
          if (row.text[0] == ch && !row.text[1]) key = static_cast<int>(row.code);
        }
        shifted = true;
      }
      ASSERT_NE(key, 0);
      // The flag selects the shifted characters. A Shift modifier on the message would switch the
      // pinyin box instead, so Down gets none.
      chat.SetShiftKeys(shifted);
      WvMsg m = Down(key);
      chat.OnKey(m);
    }
    chat.SetShiftKeys(0);
    WvMsg enter = Down(Key::Enter);
    chat.OnKey(enter);
    // Enter is consumed even when the line was a command that stays on this machine.
    EXPECT_EQ(enter.code, WvMsgCode::None);
    EXPECT_STREQ(chat.InputLine(), "");
    EXPECT_EQ(Sent(), c.sent ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(Option.EnableCheat, c.cheatAfter);
    EXPECT_EQ(NetPlayerSet.KillLimit(), c.limitAfter);
    // A limit message is expected only when the limit really changed, and then exactly one.
    EXPECT_EQ(SentLimits(), c.limitAfter != 15 ? std::vector<std::int32_t>{c.limitAfter} : std::vector<std::int32_t>{});
    EXPECT_EQ(Kicked(), c.kicks);
    EXPECT_EQ(Option.AllPlayers, c.allPlayers);
    EXPECT_EQ(Option.AllMagic, c.allMagic);
    // The echo first, white, then the credit lines in red.
    ASSERT_EQ(chat.LineCount(), 1 + c.redLines);
    EXPECT_EQ(chat.GetLine(0)->text, std::string(c.line));
    for (int n = 1; n <= c.redLines; ++n) {
      EXPECT_EQ(chat.GetLine(n)->colour, DDRGB16(255, 0, 0));
      EXPECT_NE(chat.GetLine(n)->large, 1);
    }
  }
}

// RunCommand returns 1 when the line was handled here and must not be sent, and 0 when it is to go
// out as chat. A refused limit still returns 1, and a trailing space is enough to make "god"
// ordinary text. The keyword comes last because it turns the cheats off, after which the other
// commands would no longer be recognised.
TEST_F(ChatCommands, RunCommandAloneSaysWhetherTheLineStaysHere) {
  Option.EnableCheat = 1;
  EXPECT_EQ(chat_.RunCommand(nullptr), 0);
  EXPECT_EQ(chat_.RunCommand(""), 0);
  EXPECT_EQ(chat_.RunCommand("god"), 1);
  EXPECT_EQ(chat_.RunCommand("god "), 0);
  EXPECT_EQ(chat_.RunCommand("@"), 0);
  EXPECT_EQ(chat_.RunCommand("@="), 0);
  EXPECT_EQ(chat_.RunCommand("@setkillmax=abc"), 1);
  EXPECT_EQ(chat_.RunCommand(VChat::kCheatKeyword), 1);
  EXPECT_EQ(Option.EnableCheat, 0);
  EXPECT_TRUE(Kicked().empty());
  EXPECT_TRUE(SentLimits().empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatCommands, TheKeywordIsSixLowerCaseLetters) {
  const std::string kw = VChat::kCheatKeyword;
  EXPECT_EQ(kw.size(), 6u);
  // Lower-case letters come from the unshifted key table, so the keyword can be typed without
  // Shift, which would open the pinyin box.
  for (char c : kw) EXPECT_TRUE(c >= 'a' && c <= 'z');
}

// --- the ring -----------------------------------------------------------

using ChatRing = ChatTest;

TEST_F(ChatRing, ASixteenthLineDropsTheOldestAtOnce) {
  for (int i = 0; i < 15; ++i) chat_.AddLine(("line " + std::to_string(i)).c_str(), 1, 0);
  EXPECT_EQ(chat_.LineCount(), 15);
  EXPECT_STREQ(chat_.GetLine(0)->text, "line 0");
  // The ring holds 15 lines. Index 0 is the oldest, so dropping it moves every remaining line down
  // by one.
  chat_.AddLine("line 15", 1, 0);
  EXPECT_EQ(chat_.LineCount(), 15);
  EXPECT_STREQ(chat_.GetLine(0)->text, "line 1");
  EXPECT_STREQ(chat_.GetLine(14)->text, "line 15");
  chat_.Clear();
  EXPECT_EQ(chat_.LineCount(), 0);
  // An index with no line gives null, so callers must check the result or stay below LineCount.
  EXPECT_EQ(chat_.GetLine(0), nullptr);
}

TEST_F(ChatRing, LinesLeaveFourSecondsApartCountedFromTheFirst) {
  // 0xFFFFF000 is 4096 ms before the wrap, so the first line, due at 4100, leaves when the tick
  // reads 4. Comparing times instead of subtracting them would fail there.
  const std::uint32_t starts[] = {1000, 0xFFFFF000u};  // the second run crosses the u32 wrap
  for (std::uint32_t start : starts) {
    SCOPED_TRACE(start);
    chat_.Clear();
    clock_->SetTick(start);
    std::vector<std::uint32_t> left;
    int added = 0;
    for (std::uint32_t t = 0; t <= 14000; t += 100) {
      clock_->SetTick(start + t);
      // The three lines arrive at 0, 1000 and 2000 ms, well before the first one leaves.
      if (t % 1000 == 0 && added < 3) chat_.AddLine(("l" + std::to_string(added++)).c_str(), 1, 0);
      const int before = chat_.LineCount();
      chat_.Expire();
      if (chat_.LineCount() < before) left.push_back(t);
    }
    // One timer serves the whole ring and starts again at each removal. In steps of 100 ms the
    // first pass above 4000 is 4100, then 4100 + 4100 = 8200, then 12300. With a timer for each
    // line the second would already leave at 5100.
    EXPECT_EQ(left, (std::vector<std::uint32_t>{4100, 8200, 12300}));
    EXPECT_EQ(chat_.LineCount(), 0);
  }
  // Exactly 4000 ms is not yet more than 4000.
  clock_->SetTick(50);
  chat_.AddLine("x", 1, 0);
  clock_->SetTick(4050);
  chat_.Expire();
  EXPECT_EQ(chat_.LineCount(), 1);
  clock_->SetTick(4051);
  chat_.Expire();
  EXPECT_EQ(chat_.LineCount(), 0);
}

TEST_F(ChatRing, LongAndNullTextsAreIgnoredAndStrayBytesShowAsQuestionMarks) {
  chat_.AddLine(nullptr, 1, 0);
  // 99 bytes is the longest text accepted. A longer one is dropped whole, not cut.
  chat_.AddLine(std::string(100, 'x').c_str(), 1, 0);
  EXPECT_EQ(chat_.LineCount(), 0);
  chat_.AddLine(std::string(99, 'x').c_str(), 1, 0);
  EXPECT_EQ(chat_.LineCount(), 1);
  struct Case {
    std::string in, out;
  };
  // Each unusable byte becomes one question mark, so the length stays the same. A lead byte
  // followed by a plain letter loses only itself, as in "a?b", whereas 0xB0 0xFF gives two marks
  // and the valid pair after it survives. The literals are split after \xA1 and \xF8 because a
  // following b or A would be read as another hex digit.
  const Case cases[] = {
      {"ok 中文"_gb, "ok 中文"_gb},
      {"\x01\t\x1F\x7F", "????"},
      {"a\xA1" "b", "a?b"},                           // a lead without its second byte
      {"\xB0\xA1\xF8" "A\xB0", "\xB0\xA1?A?"},  // a lead past 0xF7, a lone lead at the end
      {"\x80\xA0\xFF", "???"},
      {"\xB0\xFF\xB0\xA1", "??\xB0\xA1"},
  };
  for (const Case& c : cases) {
    chat_.AddLine(c.in.c_str(), 7, 1);
    // The newest line has the highest index. One earlier line and these six stay below 15, so none
    // is dropped.
    const VChat::Line* line = chat_.GetLine(chat_.LineCount() - 1);
    EXPECT_EQ(line->text, c.out);
    EXPECT_EQ(line->colour, 7u);
    EXPECT_EQ(line->large, 1);
  }
}

}  // namespace
