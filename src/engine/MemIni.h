// A read-only INI reader for the character, object and martial-art
// resource files: the whole text in one block, values found by plain text
// search rather than by parsing (see GetValue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Memory.h"

class TMemIni {
 public:
  TMemIni() = default;
  TMemIni(const TMemIni&) = delete;
  TMemIni& operator=(const TMemIni&) = delete;

  // Reads the file through the resource pack (pack first, then disk); a
  // name equal to the one loaded returns 1 without reading. A failure
  // leaves nothing loaded; a file that is there but refused (no regular
  // file, over kMaxIniFileSize, cut short, UTF-16) is named in the debug
  // log.
  int Load(std::string_view name);
  // After the first "[section]" (exact bytes), the first "key=" anywhere
  // later in the text, even inside another key or in a later section; the
  // value runs to the next CR or LF. 1 when a non-empty value was copied
  // (at most size - 1 bytes and a NUL), else 0.
  int GetValue(std::string_view section, std::string_view key, char* buffer, int size) const;
  void ReadString(std::string_view section, std::string_view key, std::string_view def, char* buffer,
                  int size) const;
  // The value converted like atoi (no digits give 0); the default only
  // when GetValue finds nothing.
  void ReadInteger(std::string_view section, std::string_view key, std::int32_t def, std::int32_t& out) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  const std::string& Name() const { return name_; }
  // Why a file that loaded holds nothing to read: "empty" or "only a
  // byte-order mark" (the INI readers' words, TMyIniFile::Blank); null when
  // it holds text. Its readers decide whether that refuses it.
  const char* Blank() const { return blank_; }

 private:
  std::string name_;
  const char* blank_ = nullptr;
  TMemory text_;  // the file and one NUL
};
