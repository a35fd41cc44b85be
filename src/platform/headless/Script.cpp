/*
 * Turns script text into a list of frame numbers and command words in file order, without checking
 * the commands themselves; a bad line costs only itself, as its error is noted and parsing goes
 * on.
 */
#include "platform/headless/Script.h"

#include <sstream>

namespace plat::headless {

std::vector<ScriptLine> ParseScript(const std::string& text, std::vector<std::string>& errors) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    ScriptLine out;
    out.lineNumber = number;
    try {
      std::size_t used = 0;
      out.frame = std::stoull(first, &used);
      // std::stoull stops at the first character that is no digit: "3x" uses 1 of 2 characters, so
      // the line is refused through the catch below.
      if (used != first.size()) throw std::invalid_argument(first);
    } catch (...) {
      errors.push_back("line " + std::to_string(number) + ": expected a frame number, got \"" + first + "\"");
      continue;
    }
    std::string word;
    while (words >> word) out.words.push_back(word);
    if (out.words.empty()) {
      errors.push_back("line " + std::to_string(number) + ": no command");
      continue;
    }
    lines.push_back(std::move(out));
  }
  return lines;
}

}  // namespace plat::headless
