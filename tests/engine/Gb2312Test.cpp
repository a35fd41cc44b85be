/*
 * Checks GB2312 conversion in both directions: the _gb literal is compared with hex dumps of the
 * expected bytes and used in a static_assert, while gb::FromUtf8 and gb::ToUtf8 run as a round
 * trip and on input they must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Gb2312.h"

namespace {

// Two-digit hex parted by spaces; the loop variable is unsigned because a signed char holding 0xD6
// would widen to a negative int and print as FFFFFFD6.
std::string Hex(std::string_view s) {
  std::string out;
  // Two digits, a space and the terminating null fill it exactly.
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(Gb2312Literal, ConvertsTheProgramsTextsAtCompileTime) {
  struct Case {
    const char* converted;
    std::string hex;
  };
  const Case cases[] = {
      {"死亡模式"_gb, "CB C0 CD F6 C4 A3 CA BD"},
      {"得到—%s。"_gb, "B5 C3 B5 BD A1 AA 25 73 A1 A3"},
      {"得到―%s。"_gb, "B5 C3 B5 BD A1 AA 25 73 A1 A3"},  // the other dash GB2312 maps to A1AA
      {"组队模式"_gb, "D7 E9 B6 D3 C4 A3 CA BD"},
      {"\\sound\\界-拖起.wav"_gb, "5C 73 6F 75 6E 64 5C BD E7 2D CD CF C6 F0 2E 77 61 76"},
      {"Screen BPP should be 16 !"_gb, Hex("Screen BPP should be 16 !")},
      {""_gb, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.converted), c.hex);
}

TEST(Gb2312Literal, IsUsableInConstantExpressions) {
  constexpr const char* text = "中"_gb;
  // The casts matter where char is signed: text[0] is then -42, which never equals the int 0xD6.
  static_assert(text[0] == static_cast<char>(0xD6) && text[1] == static_cast<char>(0xD0) && text[2] == 0);
  SUCCEED();
}

TEST(Gb2312Runtime, RoundTripsBetweenGbAndUtf8) {
  const char* texts[] = {"追杀模式", "界-拖放.wav", "plain ascii", "，。！“”—…", ""};
  for (const char* utf8 : texts) {
    std::string gbText, back;
    ASSERT_TRUE(gb::FromUtf8(utf8, gbText)) << utf8;
    ASSERT_TRUE(gb::ToUtf8(gbText, back)) << utf8;
    EXPECT_EQ(back, utf8);
  }
}

TEST(Gb2312Runtime, RefusesWhatTheOtherSideCannotHold) {
  std::string out;
  EXPECT_FALSE(gb::ToUtf8("\xD6", out));          // a lead byte at the end
  EXPECT_FALSE(gb::ToUtf8("\x80\x41", out));      // not a GB2312 byte
  EXPECT_FALSE(gb::ToUtf8("\xAA\xA1", out));      // an unassigned row
  EXPECT_FALSE(gb::FromUtf8("\xF0\x9F\x98\x80", out));  // an emoji
  EXPECT_FALSE(gb::FromUtf8("\xE4\xB8", out));    // a cut UTF-8 sequence
}

}  // namespace
