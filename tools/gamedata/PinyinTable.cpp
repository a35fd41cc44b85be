/*
 * Writes the pinyin table and builds its entries from a Rime dictionary. ConvertRimeDictionary
 * splits the text into lines, passes over the head, filters the rows and merges duplicates in a
 * map, then sorts what is left. Malformed rows end the conversion with an error, while well-formed
 * rows that the table cannot hold are dropped silently.
 */
#include "gamedata/PinyinTable.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/Gb2312.h"

namespace gamedata {

std::string EncodePinyinTable(const std::vector<PinyinEntry>& entries) {
  return EncodePinyinTable(entries, std::to_string(entries.size()));
}

std::string EncodePinyinTable(const std::vector<PinyinEntry>& entries, std::string_view countLine) {
  std::string out(countLine);
  out += "\r\n";
  for (const PinyinEntry& e : entries) {
    out += e.pinyin;
    out += e.text;
    out += "\r\n";
  }
  return out;
}

namespace {

// Gives one part more than there are separators, so empty parts are kept and an empty input yields
// one empty part. The views point into s and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(separator, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool WholeDoubleByte(const std::string& gbText) {
  // The bytes are read in pairs, so an odd length is refused before gbText[i + 1] is touched.
  if (gbText.empty() || gbText.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < gbText.size(); i += 2) {
    const auto lead = static_cast<std::uint8_t>(gbText[i]);
    const auto second = static_cast<std::uint8_t>(gbText[i + 1]);
    if (lead < 0xA1 || lead > 0xF7 || second < 0xA1 || second > 0xFE) return false;
  }
  return true;
}

struct Row {
  std::string pinyin;
  std::string text;
  long long weight = 0;
  std::size_t order = 0;
};

}  // namespace

bool ConvertRimeDictionary(std::string_view yaml, std::vector<PinyinEntry>& out, std::string& error) {
  // out is filled only at the very end, so it stays empty after any error.
  out.clear();
  bool body = false;
  std::size_t lineNumber = 0;
  std::map<std::pair<std::string, std::string>, Row> kept;
  std::size_t order = 0;
  for (std::string_view line : Split(yaml, '\n')) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!body) {
      // The "..." line itself is consumed here and never parsed as a row.
      body = line == "...";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = Split(line, '\t');
    if (fields.size() < 2 || fields.size() > 3) {
      error = "line " + std::to_string(lineNumber) + ": not text TAB syllables TAB weight";
      return false;
    }
    // A row without a third field counts as weight 0.
    long long weight = 0;
    if (fields.size() == 3) {
      // Fifteen digits always fit a long long, so stoll below cannot throw.
      if (fields[2].empty() || fields[2].size() > 15 ||
          !std::all_of(fields[2].begin(), fields[2].end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error = "line " + std::to_string(lineNumber) + ": weight is not a number";
        return false;
      }
      weight = std::stoll(std::string(fields[2]));
    }
    std::string pinyin;
    bool letters = true;
    for (std::string_view syllable : Split(fields[1], ' ')) {
      // Two spaces in a row produce an empty syllable, which drops the row.
      letters = letters && !syllable.empty() &&
                std::all_of(syllable.begin(), syllable.end(), [](char c) { return c >= 'a' && c <= 'z'; });
      pinyin += syllable;
    }
    std::string text;
    // The order matters: FromUtf8 fills text before WholeDoubleByte looks at it.
    if (!letters || !gb::FromUtf8(fields[0], text) || !WholeDoubleByte(text)) continue;
    Row row{pinyin, text, weight, order++};
    // A repeated pair keeps the first row's place in the file and can only raise its weight: 5 and
    // then 9 leaves one row with weight 9.
    auto [it, fresh] = kept.try_emplace({pinyin, text}, row);
    if (!fresh && it->second.weight < weight) it->second.weight = weight;
  }
  if (!body) {
    error = "the head never ends with \"...\"";
    return false;
  }
  std::vector<Row> rows;
  rows.reserve(kept.size());
  for (auto& [key, row] : kept) rows.push_back(std::move(row));
  // The map's order is by pinyin and text, so weight and file order have to be restored here.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.pinyin != b.pinyin) return a.pinyin < b.pinyin;
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.order < b.order;
  });
  out.reserve(rows.size());
  for (Row& row : rows) out.push_back({std::move(row.pinyin), std::move(row.text)});
  return true;
}

}  // namespace gamedata
