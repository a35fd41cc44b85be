/*
 * Loads an INI text whole into one block and answers each read by searching that text again, so
 * nothing is parsed or cached between reads. Load has to succeed first; until then GetValue
 * returns 0 and callers get their defaults. ReadString and ReadInteger both go through GetValue
 * and fall back to the default on its 0.
 */
#include "engine/MemIni.h"

#include <algorithm>
#include <cstring>

#include "engine/FileRefusal.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/PackFile.h"

namespace {

void CopyBounded(std::string_view text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// atoi: leading white space, an optional sign, decimal digits; the result
// is held to the 32-bit range.
std::int32_t AsciiToInt(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  std::int64_t value = 0;
  while (*s >= '0' && *s <= '9') {
    value = value * 10 + (*s++ - '0');
    // Stops before the 64-bit value can overflow on a long run of digits. The bound is 2147483648,
    // one past INT32_MAX, so that "-2147483648" still comes out exact; anything larger is clamped
    // below.
    if (value > INT32_MAX + 1ll) break;
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int TMemIni::Load(std::string_view name) {
  if (name.empty()) return 0;
  if (text_.Data() && name == name_) return 1;
  name_.clear();
  text_.Free();
  blank_ = nullptr;
  TPackFile file;
  if (!file.Open(name, &DataFile)) {
    if (const char* why = file.Refusal()) LogRefusedFile(name, why);
    return 0;
  }
  const std::int64_t size = file.Size();
  if (size < 0 || size > kMaxIniFileSize) {
    LogRefusedFile(name, kIniTooLarge);
    return 0;
  }
  const auto n = static_cast<std::uint32_t>(size);
  // The extra byte stays zero from Alloc and is the NUL at which GetValue ends the text. It also
  // gives an empty file a block, so a non-null Data() can stand for "loaded".
  if (!text_.Alloc(n + 1)) return 0;
  if (file.Read(text_.Data(), n) != n) {
    text_.Free();
    LogRefusedFile(name, kIniCutShort);
    return 0;
  }
  if (IsUtf16Text(std::string_view(reinterpret_cast<const char*>(text_.Data()), n))) {
    text_.Free();
    LogRefusedFile(name, kIniUtf16);
    return 0;
  }
  if (n == 0) blank_ = kIniEmpty;
  else if (SkipUtf8Mark(text_.Data(), n) == 0) blank_ = kIniOnlyMark;
  name_ = std::string(name);
  return 1;
}

int TMemIni::GetValue(std::string_view section, std::string_view key, char* buffer, int size) const {
  if (!text_.Data()) return 0;
  // The text ends at its first NUL, as a C string would.
  const std::string_view text(reinterpret_cast<const char*>(text_.Data()));
  const std::string head = "[" + std::string(section) + "]";
  const std::size_t at = text.find(head);
  if (at == std::string_view::npos) return 0;
  const std::string pattern = std::string(key) + "=";
  const std::size_t found = text.find(pattern, at + head.size());
  if (found == std::string_view::npos) return 0;
  const std::size_t start = found + pattern.size();
  std::size_t end = text.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = text.size();
  // An empty value counts as missing: with "Key=" followed later by "Key=5", the search stops at
  // the first and the caller gets its default, not 5.
  if (end == start) return 0;
  CopyBounded(text.substr(start, end - start), buffer, size);
  return 1;
}

void TMemIni::ReadString(std::string_view section, std::string_view key, std::string_view def, char* buffer,
                         int size) const {
  if (!GetValue(section, key, buffer, size)) CopyBounded(def, buffer, size);
}

void TMemIni::ReadInteger(std::string_view section, std::string_view key, std::int32_t def,
                          std::int32_t& out) const {
  out = ReadInteger(section, key, def);
}

std::int32_t TMemIni::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  // Room for 15 characters and the NUL, enough for the 11 of "-2147483648"; longer text is cut
  // before it is converted, so 15 leading blanks give 0.
  char value[16] = {};
  if (!GetValue(section, key, value, sizeof value)) return def;
  return AsciiToInt(value);
}
