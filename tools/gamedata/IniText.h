// Builds INI text in the layout the game's files use (CR LF lines, an
// empty line after each section), for the tools and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gamedata {

class IniText {
 public:
  IniText& Section(std::string_view name);
  IniText& Key(std::string_view key, std::string_view value);
  IniText& Key(std::string_view key, long long value);
  std::string Text() const;

 private:
  std::string text_;
  bool open_ = false;
};

}  // namespace gamedata
