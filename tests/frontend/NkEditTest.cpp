// The key tables and the name field: every key code in both tables, keys
// typed through the keyboard poller, appending whole characters within 16
// bytes, Backspace, the display and the caret.
#include "frontend/NkEdit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/DInput.h"
#include "engine/Gb2312.h"
#include "engine/Keyboard.h"
#include "frontend/KeyTable.h"
#include "frontend/LobbyFixture.h"
#include "platform/headless/HeadlessInput.h"

namespace {

using lobbytest::Msg;

// What a US keyboard types, by DirectInput key code, without and with
// Shift; the shifted 7 ("&") is left out.
const std::map<int, std::string> kPlain = {
    {2, "1"},  {3, "2"},  {4, "3"},  {5, "4"},  {6, "5"},  {7, "6"},  {8, "7"},  {9, "8"},  {10, "9"}, {11, "0"},
    {12, "-"}, {13, "="}, {16, "q"}, {17, "w"}, {18, "e"}, {19, "r"}, {20, "t"}, {21, "y"}, {22, "u"}, {23, "i"},
    {24, "o"}, {25, "p"}, {26, "["}, {27, "]"}, {30, "a"}, {31, "s"}, {32, "d"}, {33, "f"}, {34, "g"}, {35, "h"},
    {36, "j"}, {37, "k"}, {38, "l"}, {39, ";"}, {40, "'"}, {41, "`"}, {43, "\\"}, {44, "z"}, {45, "x"}, {46, "c"},
    {47, "v"}, {48, "b"}, {49, "n"}, {50, "m"}, {51, ","}, {52, "."}, {53, "/"}, {57, " "},
};
// Holds the same codes as the plain map except 8, the shifted 7, which makes 47 entries against
// 48.
const std::map<int, std::string> kShifted = {
    {2, "!"},  {3, "@"},  {4, "#"},  {5, "$"},  {6, "%"},  {7, "^"},  {9, "*"},  {10, "("}, {11, ")"}, {12, "_"},
    {13, "+"}, {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {26, "{"}, {27, "}"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"},
    {37, "K"}, {38, "L"}, {39, ":"}, {40, "\""}, {41, "~"}, {43, "|"}, {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"},
    {48, "B"}, {49, "N"}, {50, "M"}, {51, "<"}, {52, ">"}, {53, "?"}, {57, " "},
};

// Every row of the table with this code, their texts joined.
std::string Lookup(std::span<const KeyTableRow> table, int code) {
  // Joining the texts exposes duplicates: two rows for one code would give "aa" instead of "a". A
  // code without a row gives an empty string.
  std::string out;
  for (const KeyTableRow& row : table) {
    if (row.code == static_cast<std::uint32_t>(code)) out += row.text;
  }
  return out;
}

TEST(KeyTable, EveryCodeTypesWhatTheKeyboardShows) {
  EXPECT_EQ(CurrentKeyTable(false).size(), 48u);
  EXPECT_EQ(CurrentKeyTable(true).size(), 47u);
  EXPECT_EQ(CurrentKeyTable(false).data(), KeyTable);
  EXPECT_EQ(CurrentKeyTable(true).data(), ShiftKeyTable);
  // Walks the whole range of a key code byte, so a row for a key that should type nothing is found
  // as well.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto plain = kPlain.find(code);
    const auto shifted = kShifted.find(code);
    EXPECT_EQ(Lookup(KeyTable, code), plain == kPlain.end() ? "" : plain->second);
    EXPECT_EQ(Lookup(ShiftKeyTable, code), shifted == kShifted.end() ? "" : shifted->second);
  }
  // The loop above shows that code 8 has no row; this one shows that "&" is not hidden in the text
  // of another row either.
  for (const KeyTableRow& row : ShiftKeyTable) EXPECT_EQ(std::string(row.text).find('&'), std::string::npos);
}

// The field lies at (20, 40) with its text 10 and 7 pixels further in, at (30, 47). Field and
// caret images have different colours, so a pixel tells them apart.
class NkEditTest : public lobbytest::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    WriteSolid("field.mpc", 300, 30, 1);
    WriteSolid("caret.mpc", 2, 16, 2);
    WriteLayout("e.ini", {{"Kind", "Edit"}, {"Left", "20"}, {"Top", "40"}, {"Width", "300"}, {"Height", "30"},
                          {"TextLeft", "10"}, {"TextTop", "7"}, {"Image", "field.mpc"}, {"CursorImage", "caret.mpc"}});
    ASSERT_EQ(edit_.Init("e.ini"), 1);
    LayoutAt(edit_);
  }

  // Hands the field a key-down directly, past the keyboard poller and the message queue.
  void Key(int code) { Posted(edit_, Msg(WvMsgCode::KeyDown, code)); }
  // Empties the text with Backspace and appends `start`.
  void Start(const std::string& start) {
    // The text holds at most 16 bytes, so 40 presses empty it whatever it held; the surplus ones
    // do nothing to an empty text.
    for (int i = 0; i < 40; ++i) Key(14);
    edit_.AppendText(start.c_str());
    // A fatal failure here leaves only this helper, not the calling test. It also catches a start
    // text that the field would not take whole.
    ASSERT_EQ(std::string(edit_.Text()), start);
  }

  NkEdit edit_;
};

TEST_F(NkEditTest, StartsAsDondonAndTakesKeysThroughTheTableTheFlagSelects) {
  EXPECT_EQ(std::string(edit_.Text()), "DONDON");
  // The prompt belongs to the display only; Text() returns the bare name.
  EXPECT_EQ(std::string(edit_.Display()), "请输入姓名 : DONDON"_gb);
  Key(30);
  EXPECT_EQ(std::string(edit_.Display()), "请输入姓名 : DONDONa"_gb);
  // The flag in the shared Chat object chooses the table, so code 30 now types "A" instead of "a".
  Chat.SetShiftKeys(1);
  Key(30);
  Key(8);  // the shifted 7: no row
  Key(3);
  EXPECT_EQ(std::string(edit_.Text()), "DONDONaA@");
  Chat.SetShiftKeys(0);
  Key(8);
  // Codes that no row has, even a negative one, must leave the text alone.
  Key(0);
  Key(255);
  Key(-30);
  Key(58);  // Caps Lock types nothing
  Key(1);   // nor does Escape
  EXPECT_EQ(std::string(edit_.Text()), "DONDONaA@7");
  // Key-downs only; held and released keys and mouse messages do nothing.
  Posted(edit_, Msg(WvMsgCode::KeyHeld, 30));
  // Code 30 would add an "a" if this message counted as typing. At 10 of 16 bytes there is room,
  // so a full field cannot be what keeps it out.
  Posted(edit_, Msg(WvMsgCode::KeyUp, 30));
  Posted(edit_, Msg(WvMsgCode::LButtonDown, 30));
  EXPECT_EQ(std::string(edit_.Text()), "DONDONaA@7");
  // A hidden field takes nothing.
  edit_.Hide();
  Key(30);
  EXPECT_EQ(std::string(edit_.Text()), "DONDONaA@7");
}

TEST_F(NkEditTest, AppendTakesWholeCharactersWhileTheyFitIn16Bytes) {
  const std::string zhong = "中"_gb, guo = "国"_gb;
  struct Case {
    const char* name;
    std::string start, append, result;
  };
  // Appending stops at the first character that does not fit or is not valid, and keeps what came
  // before it: 13 bytes take one two-byte character to reach 15, and the next would need 17. Some
  // literals are split, as in "\xC1" "a", because a hex escape would otherwise swallow the
  // following letter as another digit.
  const Case cases[] = {
      {"15 ASCII bytes and a two-byte character: unchanged", std::string(15, 'x'), zhong, std::string(15, 'x')},
      {"14 bytes and a two-byte character: appended", std::string(14, 'x'), zhong, std::string(14, 'x') + zhong},
      {"13 bytes and two characters: the first only", std::string(13, 'x'), zhong + guo,
       std::string(13, 'x') + zhong},
      {"14 bytes and a, then a character: a only", std::string(14, 'x'), "a" + zhong, std::string(14, 'x') + "a"},
      {"ASCII to the last byte", std::string(10, 'x'), "abcdefghij", std::string(10, 'x') + "abcdef"},
      {"a whole text that fits", "", zhong + "ab" + guo, zhong + "ab" + guo},
      {"an odd-length candidate ends in a lone lead byte", "", zhong + "\xB0", zhong},
      {"a lead byte before an ASCII byte stops", "ab", "\xC1" "a", "ab"},
      {"a byte of 0x80 .. 0xA0 stops", "ab", "c\x80" "d", "abc"},
      {"0xFF is no GB2312 byte", "ab", "\xFF\xA1", "ab"},
      {"a second byte of 0xFF is none either", "ab", "\xB0\xFF", "ab"},
      {"control bytes stop", "ab", "c\nd\te", "abc"},
      {"DEL stops", "ab", "\x7F" "c", "ab"},
      {"empty", "ab", "", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.start);
    edit_.AppendText(c.append.c_str());
    EXPECT_EQ(std::string(edit_.Text()), c.result);
    EXPECT_EQ(std::string(edit_.Display()), "请输入姓名 : "_gb + c.result);
  }
  Start("ab");
  // A null pointer counts as nothing to append.
  edit_.AppendText(nullptr);
  EXPECT_EQ(std::string(edit_.Text()), "ab");
}

TEST_F(NkEditTest, BackspaceRemovesTheLastCharacter) {
  const std::string zhong = "中"_gb;
  struct Case {
    const char* name;
    std::string start, result;
  };
  const Case cases[] = {
      {"after a GB2312 character both bytes go", "ab" + zhong, "ab"},
      {"after ASCII one byte", zhong + "a", zhong},
      {"the only character", zhong, ""},
      {"empty stays empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.start);
    // Code 14 is Backspace. It has no row in the key tables, so the field handles it apart from
    // typed characters.
    Key(14);
    EXPECT_EQ(std::string(edit_.Text()), c.result);
    EXPECT_EQ(std::string(edit_.Display()), "请输入姓名 : "_gb + c.result);
  }
}

TEST_F(NkEditTest, DrawsTheFieldTheDisplayInBlueAndTheCaretOnOddHalfSeconds) {
  // "请输入姓名 : DONDON" is 19 bytes: solid glyphs from (30, 47) to
  // (30 + 152, 63), the caret right after them.
  const std::uint16_t blue = DDRGB16(64, 64, 255);
  clock_->SetTick(1000);  // 1000 / 500 = 2: even, no caret
  DDClear(0);
  edit_.Draw();
  EXPECT_EQ(Px(20, 40), Colour(1));
  EXPECT_EQ(Px(30, 47), blue);
  // The last text pixel: 30 + 152 - 1 = 181 across and 47 + 16 - 1 = 62 down. One pixel further
  // right the field shows, as no caret is drawn.
  EXPECT_EQ(Px(181, 62), blue);
  EXPECT_EQ(Px(182, 47), Colour(1));
  EXPECT_EQ(Px(29, 47), Colour(1));

  clock_->SetTick(1500);
  DDClear(0);
  edit_.Draw();
  // 19 bytes at 8 pixels each give 152, so the caret, 2 pixels wide, covers x = 182 and 183.
  EXPECT_EQ(edit_.CaretOffset(), 152);
  EXPECT_EQ(Px(182, 47), Colour(2));
  EXPECT_EQ(Px(183, 62), Colour(2));
  EXPECT_EQ(Px(184, 47), Colour(1));

  // 1999 / 500 is still 3, the last odd millisecond, so the caret shows. Removing the final "N"
  // leaves 18 bytes, and 18 * 8 = 144 moves it to x = 174.
  clock_->SetTick(1999);
  Key(14);
  DDClear(0);
  edit_.Draw();
  EXPECT_EQ(edit_.CaretOffset(), 144);
  EXPECT_EQ(Px(174, 47), Colour(2));
  EXPECT_EQ(Px(182, 47), Colour(1));
}

TEST_F(NkEditTest, TheFieldTakesKeysTypedOnTheKeyboard) {
  ASSERT_EQ(DIInit(plat::kFormWindow), 1);
  std::uint8_t keys[256] = {};
  DIReadKeyboard(keys);  // the first read acquires the device
  plat::headless::InputReset();
  TKeyboard keyboard;
  Start("");
  // Types one key as a user would. The release is polled too, so that the poller sees the next
  // press of the same key as a new one. The queue is then emptied into the field, which acts on
  // the key-down alone.
  const auto type = [&](int code) {
    ASSERT_TRUE(plat::headless::SetKey(code, true));
    keyboard.Poll();
    ASSERT_TRUE(plat::headless::SetKey(code, false));
    keyboard.Poll();
    WvMsg m;
    while (MessageQueue.Get(m)) edit_.HandleMessage(&m);
  };
  for (int code : {DIKey::H, DIKey::I, DIKey::Space, DIKey::Digit1, DIKey::Minus, DIKey::Slash}) type(code);
  EXPECT_EQ(std::string(edit_.Text()), "hi 1-/");
  // The Shift bit of the message chooses nothing: only the flag does.
  ASSERT_TRUE(plat::headless::SetKey(DIKey::LeftShift, true));
  // Shift is held down, yet "a" is typed, because the flag is still 0.
  type(DIKey::A);
  ASSERT_TRUE(plat::headless::SetKey(DIKey::LeftShift, false));
  // Lets the poller see Shift go up before the flag is tried, so that the capitals below come from
  // the flag alone.
  keyboard.Poll();
  Chat.SetShiftKeys(1);
  type(DIKey::B);
  // Code 2 + 6 = 8, the shifted 7, types nothing, so the Backspace after it removes the "B". Had
  // it typed a character, that one would have gone and the "B" stayed.
  type(DIKey::Digit1 + 6);
  type(DIKey::Backspace);
  type(DIKey::C);
  EXPECT_EQ(std::string(edit_.Text()), "hi 1-/aC");
  // The device, the simulated keys and the message queue are shared, so they are put back for the
  // tests that follow.
  DIRelease();
  plat::headless::InputReset();
  MessageQueue.Clear();
}

}  // namespace
