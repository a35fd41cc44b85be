// The pinyin dictionary "\Net\Winpy.doc": its writer, for the tests' small
// tables and for mkgame, and the conversion of a Rime pinyin dictionary
// (the "pinyin_simp.dict.yaml" of Debian's rime-data-pinyin-simp) into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gamedata {

struct PinyinEntry {
  std::string pinyin;  // lower-case letters
  std::string text;    // GB2312
};

// The entry count, then "pinyin+text" per entry, every line ended by CR LF.
std::string EncodePinyinTable(const std::vector<PinyinEntry>& entries);
// The same with a first line of the caller's choice (damaged counts).
std::string EncodePinyinTable(const std::vector<PinyinEntry>& entries, std::string_view countLine);

// Rows "text TAB syllables TAB weight" after the head that ends with the
// line "...". Kept: rows whose syllables are letters a..z (the Rime form
// writes ü as v) and whose text is wholly two-byte GB2312; the syllables
// are joined. Sorted by pinyin, then by weight, highest first (file order
// among equal weights); a text appears once under its pinyin, with its
// highest weight. False when the head never ends or a row is malformed;
// `error` then says where.
bool ConvertRimeDictionary(std::string_view yaml, std::vector<PinyinEntry>& out, std::string& error);

}  // namespace gamedata
