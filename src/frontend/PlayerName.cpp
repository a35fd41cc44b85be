#include "frontend/PlayerName.h"

#include <cstdint>

namespace {

bool IsGbByte(std::uint8_t c) { return c >= 0xA1 && c <= 0xFE; }

}  // namespace

bool IsValidPlayerName(std::string_view name) {
  if (name.empty() || name.size() > kPlayerNameMax) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    if (c >= 0x80) {
      if (!IsGbByte(c) || i + 1 >= name.size() || !IsGbByte(static_cast<std::uint8_t>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '&') return false;
  }
  return true;
}
