/*
 * Builds INI text by appending to one string, where each call returns the object so that calls can
 * be chained.
 */
#include "gamedata/IniText.h"

namespace gamedata {

IniText& IniText::Section(std::string_view name) {
  if (open_) text_ += "\r\n";
  text_ += "[";
  text_ += name;
  text_ += "]\r\n";
  open_ = true;
  return *this;
}

IniText& IniText::Key(std::string_view key, std::string_view value) {
  text_ += key;
  text_ += "=";
  text_ += value;
  text_ += "\r\n";
  return *this;
}

IniText& IniText::Key(std::string_view key, long long value) { return Key(key, std::to_string(value)); }

// The last section's blank line goes on a copy, so building can continue.
std::string IniText::Text() const { return open_ ? text_ + "\r\n" : text_; }

}  // namespace gamedata
