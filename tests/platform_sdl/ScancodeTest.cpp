// The SDL back end's key table, checked against SDL's own key names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Input.h"
#include "platform/sdl/SdlKeyMap.h"

namespace {

using plat::sdl::KeyMap;
using plat::sdl::ScanCodeFromSdl;
using plat::sdl::SdlFromScanCode;
using plat::sdl::SdlScancodeFromName;

// Each pair of the table has to be the only one for both of its numbers, or one of the two lookups
// could not give back what the other was asked. A set's insert reports false for a value it
// already holds, which is how a double entry shows. Zero is kept out because it is the lookups'
// answer for an unknown key.
TEST(SdlKeyMap, EveryEntryRoundTripsAndNoKeyIsMappedTwice) {
  std::set<int> sdl, codes;
  for (const plat::sdl::KeyPair& p : KeyMap()) {
    SCOPED_TRACE(p.code);
    EXPECT_GT(p.sdlScancode, 0);
    EXPECT_GT(p.code, 0);
    EXPECT_LT(p.code, 256);
    EXPECT_TRUE(sdl.insert(p.sdlScancode).second);
    EXPECT_TRUE(codes.insert(p.code).second);
    EXPECT_EQ(ScanCodeFromSdl(p.sdlScancode), p.code);
    EXPECT_EQ(SdlFromScanCode(p.code), p.sdlScancode);
  }
  // Numbers outside the table, below it as well as far above it, must give 0; 256 is the first
  // code past the range checked above.
  EXPECT_EQ(ScanCodeFromSdl(-1), 0);
  EXPECT_EQ(ScanCodeFromSdl(100000), 0);
  EXPECT_EQ(SdlFromScanCode(0), 0);
  EXPECT_EQ(SdlFromScanCode(256), 0);
}

TEST(SdlKeyMap, NamedKeysGiveTheirScanCodes) {
  namespace K = plat::Key;
  const std::pair<const char*, int> table[] = {
      {"Escape", 1},     {"Return", 28},      {"Space", 57},       {"Tab", 15},          {"CapsLock", 58},
      {"F1", 59},        {"F5", 63},          {"F6", 64},          {"F8", 66},           {"F11", 87},
      {"F12", 88},       {"A", 30},           {"S", 31},           {"D", 32},            {"F", 33},
      {"G", 34},         {"Z", 44},           {"X", 45},           {"C", 46},            {"ScrollLock", 70},
      {"1", 2},          {"0", 11},           {"Backspace", 14},   {"Left Shift", 42},   {"Right Shift", 54},
      {"Left Ctrl", 29}, {"Right Ctrl", 157}, {"Left Alt", 56},    {"Right Alt", 184},   {"Up", K::Up},
      {"Down", 208},     {"Left", 203},       {"Right", 205},      {"Home", 199},        {"End", 207},
      {"PageUp", 201},   {"PageDown", 209},   {"Insert", 210},     {"Delete", 211},      {"Keypad Enter", 156},
      {"Keypad 0", 82},  {"Keypad 5", 76},    {"Keypad 9", 73},    {"Keypad .", 83},     {"Keypad +", 78},
      {"Keypad -", 74},  {"Keypad *", 55},    {"Keypad /", 181},   {"Numlock", 69},
  };
  for (const auto& [name, code] : table) {
    SCOPED_TRACE(name);
    // A name that SDL does not know gives 0. The assertion then ends the whole test, so the names
    // after it in the table go unchecked.
    const int scancode = SdlScancodeFromName(name);
    ASSERT_NE(scancode, 0);
    EXPECT_EQ(ScanCodeFromSdl(scancode), code);
  }
}

TEST(SdlKeyMap, EveryLetterDigitAndFunctionKeyIsMapped) {
  std::set<int> codes;
  std::string names;
  for (char c = 'A'; c <= 'Z'; ++c) names += std::string(1, c) + " ";
  for (char c = '0'; c <= '9'; ++c) names += std::string(1, c) + " ";
  for (int f = 1; f <= 12; ++f) names += "F" + std::to_string(f) + " ";
  std::size_t pos = 0;
  // Every name in the list is followed by a space, so find always meets one, and pos equals the
  // size after the last name.
  while (pos < names.size()) {
    const std::size_t end = names.find(' ', pos);
    const std::string name = names.substr(pos, end - pos);
    const int code = ScanCodeFromSdl(SdlScancodeFromName(name.c_str()));
    EXPECT_NE(code, 0) << name;
    codes.insert(code);
    pos = end + 1;
  }
  // 26 letters, 10 digits and 12 function keys make 48 different codes; two keys sharing a code
  // would leave the set smaller.
  EXPECT_EQ(codes.size(), 26u + 10u + 12u);
}

}  // namespace
