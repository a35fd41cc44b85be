// GB2312 text in a UTF-8 source tree.
//
// Text inside the program is GB2312 (code page 936). Source files are UTF-8,
// so the program's own Chinese texts are written as readable literals with
// the suffix _gb, which turns them into GB2312 bytes at compile time:
//
//     const char* mode = "死亡模式"_gb;   // CB C0 CD F6 C4 A3 CA BD
//
// A character that GB2312 does not have is a compile error. ASCII passes
// through unchanged, so format strings keep working.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Gb2312Table.inc"

namespace gb {

struct UnicodeToGb {
  std::uint32_t unicode;
  std::uint16_t code;
};
struct GbToUnicode {
  std::uint16_t code;
  std::uint32_t unicode;
};

inline constexpr UnicodeToGb kFromUnicode[GB2312_FROM_UNICODE_COUNT] = {GB2312_FROM_UNICODE_TABLE};
inline constexpr GbToUnicode kToUnicode[GB2312_TO_UNICODE_COUNT] = {GB2312_TO_UNICODE_TABLE};

// GB2312 code of a code point, 0 when GB2312 has none.
constexpr std::uint16_t CodeOf(std::uint32_t unicode) {
  std::size_t lo = 0, hi = GB2312_FROM_UNICODE_COUNT;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (kFromUnicode[mid].unicode < unicode) lo = mid + 1;
    else hi = mid;
  }
  return lo < GB2312_FROM_UNICODE_COUNT && kFromUnicode[lo].unicode == unicode ? kFromUnicode[lo].code : 0;
}

// Code point of a GB2312 code, 0 when the code is unassigned.
constexpr std::uint32_t UnicodeOf(std::uint16_t code) {
  std::size_t lo = 0, hi = GB2312_TO_UNICODE_COUNT;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (kToUnicode[mid].code < code) lo = mid + 1;
    else hi = mid;
  }
  return lo < GB2312_TO_UNICODE_COUNT && kToUnicode[lo].code == code ? kToUnicode[lo].unicode : 0;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns 0xFFFFFFFF on a
// malformed sequence.
constexpr std::uint32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else { ++i; return 0xFFFFFFFFu; }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= n) { i = n; return 0xFFFFFFFFu; }
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) { i += k; return 0xFFFFFFFFu; }
    cp = cp << 6 | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

template <std::size_t N>
struct FixedString {
  char chars[N] = {};
  constexpr FixedString(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

// Deliberately not constexpr: reaching it while a literal is converted stops
// the compilation, and its name tells why.
void TextHasCharacterOutsideGb2312();

template <FixedString S>
struct Literal {
  static constexpr std::size_t kInLength = sizeof(S.chars) - 1;

  static constexpr std::size_t Length() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < kInLength;) {
      const std::uint32_t cp = DecodeUtf8(S.chars, kInLength, i);
      if (cp < 0x80) out += 1;
      else if (CodeOf(cp) != 0) out += 2;
      else TextHasCharacterOutsideGb2312();
    }
    return out;
  }
  static constexpr std::size_t kLength = Length();

  static constexpr std::array<char, kLength + 1> Convert() {
    std::array<char, kLength + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < kInLength;) {
      const std::uint32_t cp = DecodeUtf8(S.chars, kInLength, i);
      if (cp < 0x80) {
        out[o++] = static_cast<char>(cp);
      } else {
        const std::uint16_t code = CodeOf(cp);
        out[o++] = static_cast<char>(code >> 8);
        out[o++] = static_cast<char>(code & 0xFF);
      }
    }
    out[o] = '\0';
    return out;
  }
  static constexpr std::array<char, kLength + 1> kValue = Convert();
};

// Runtime conversions for names on disk and text from tools. Both return
// false (leaving out partly filled) when the input has a byte sequence the
// other side cannot express.
bool ToUtf8(std::string_view gbText, std::string& out);
bool FromUtf8(std::string_view utf8Text, std::string& out);

}  // namespace gb

// The UTF-8 byte-order mark that some editors write at the start of a text
// file. It is no part of the text: every reader of text files skips it.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view SkipUtf8Mark(std::string_view text) {
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? text.substr(kUtf8Mark.size()) : text;
}
// The same for text read into a block: the text is moved to the block's
// start and the bytes freed at its end are zeroed; the text's new length.
std::size_t SkipUtf8Mark(unsigned char* text, std::size_t length);

template <gb::FixedString S>
constexpr const char* operator""_gb() {
  return gb::Literal<S>::kValue.data();
}
