// The INI readers on arbitrary text: the parsed form, the plain-text
// search of TMemIni and the typed reads of TMyIniFile.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzDir.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/MemIni.h"

namespace {

const std::string& Root() {
  static const std::string root = [] {
    static const fuzzgame::FuzzDir dir("ini");
    const std::string pattern = dir.path();
    SetGameRoot(pattern);
    return pattern;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The written form reads back to itself.
  TIniSections ini;
  ini.SetText(text);
  const std::string once = ini.Text();
  TIniSections again;
  again.SetText(once);
  if (again.Text() != once) std::abort();

  // Names to look up: the text's first line split at "|".
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  const std::size_t bar = first.find('|');
  const std::string section = bar == std::string::npos ? "Init" : first.substr(0, bar);
  const std::string key = bar == std::string::npos ? first : first.substr(bar + 1);

  const std::string path = Root() + "/f.ini";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  char small[8];
  TMemIni mem;
  if (mem.Load("\\f.ini")) {
    mem.GetValue(section, key, small, sizeof small);
    mem.ReadString(section, key, "default", small, sizeof small);
    mem.ReadInteger(section, key, 5);
  }
  TMyIniFile file;
  if (file.Open("\\f.ini")) {
    unsigned char hex[4];
    file.ReadString(section, key, "default", small, sizeof small);
    file.ReadInteger(section, key, 5);
    file.ReadHex(section, key, hex, sizeof hex);
    file.WriteString(section, key, text.substr(0, 64));
    file.WriteHex(section, "Hex", data, static_cast<int>(std::min<std::size_t>(size, 16)));
    file.EraseSection(key);
  }
  return 0;
}
