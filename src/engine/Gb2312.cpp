/*
 * Converts text between GB2312 and UTF-8 at run time and strips a UTF-8 mark from a text block in
 * place. Both converters empty the output first and stop with false at the first character they
 * cannot map, so the output is complete only after true.
 */
#include "engine/Gb2312.h"

#include <cstring>

namespace gb {

bool ToUtf8(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size() * 3 / 2);
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0xA1) {
      if (b >= 0x80) return false;
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 >= in.size()) return false;
    const auto code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(in[i + 1]));
    const std::uint32_t cp = UnicodeOf(code);
    if (cp == 0) return false;
    // The code point picks the UTF-8 length: 0x6B7B takes the three-byte form and comes out as E6,
    // AD, BB.
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
    } else {
      if (cp >= 0x10000) {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
      }
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    i += 2;
  }
  return true;
}

bool FromUtf8(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const std::uint32_t cp = DecodeUtf8(in.data(), in.size(), i);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // A malformed sequence and a character without a code both become 0 here, so one test ends the
    // conversion.
    const std::uint16_t code = cp == 0xFFFFFFFFu ? 0 : CodeOf(cp);
    if (code == 0) return false;
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return true;
}

}  // namespace gb

std::size_t SkipUtf8Mark(unsigned char* text, std::size_t length) {
  const std::size_t mark = kUtf8Mark.size();
  if (!text || length < mark || std::memcmp(text, kUtf8Mark.data(), mark) != 0) return length;
  // The ranges overlap, hence memmove: of 10 bytes the last 7 move down and the final 3 are
  // zeroed.
  std::memmove(text, text + mark, length - mark);
  std::memset(text + length - mark, 0, mark);
  return length - mark;
}
