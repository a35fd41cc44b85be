// The script text in memory and its statement reader.
#include <cstring>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/PackFile.h"
#include "script/Script.h"

// Everything is read into a local block and moved into the members only after the last check. A
// failed load therefore leaves the earlier text, position and folder as they were.
int WvStrings::Load(const char* fileName) {
  if (!fileName || !fileName[0]) return 0;
  TPackFile file;
  if (!file.Open(fileName)) return 0;
  const std::int64_t size = file.Size();
  // Tested while still 64 bits wide, so that the cast below cannot cut the size or turn a negative
  // one into a large one.
  if (size < 0 || size > static_cast<std::int64_t>(kMaxFileSize)) return 0;
  const auto n = static_cast<std::uint32_t>(size);
  TMemory block;
  if (!block.Alloc(n + 16)) return 0;
  if (file.Read(block.Data(), n) != n) return 0;
  SkipUtf8Mark(block.Data(), n);
  text = std::move(block);
  // The length counts the 16 bytes of padding too, not just the file's own.
  length = static_cast<std::int32_t>(n + 16);
  position = 0;
  folder = GetDataDir();
  return 1;
}

int WvStrings::ReadStatement(char* out, int size) {
  if (!out || size < 1) return 0;
  // Steps over the closing character, or stops at the ending zero. An unclosed comment thus runs
  // to the end of the text, and the loop below then returns 0.
  const auto skipPast = [this](int end) {
    for (int c = At(position); c != 0; c = At(position)) {
      ++position;
      if (c == end) return;
    }
  };
  for (;;) {
    int c = At(position);
    while (c >= 1 && c <= 32) c = At(++position);
    switch (c) {
      case 0:
        return 0;
      case ';':
        ++position;
        continue;
      case '{':
        skipPast('}');
        continue;
      // A single slash at the start of a statement is enough to skip the line.
      case '/':
        skipPast('\n');
        continue;
      case '@':
        skipPast(':');
        continue;
      default:
        break;
    }
    int n = 0;
    // Copies up to and including the semicolon. A statement too long for the buffer is split: with
    // size 4, "abcdef;" gives "abc", then "def", and the lone semicolon is skipped by the call
    // after.
    while (n < size - 1) {
      c = At(position);
      if (c == 0) break;
      out[n++] = static_cast<char>(c);
      ++position;
      if (c == ';') break;
    }
    out[n] = '\0';
    return 1;
  }
}

std::int32_t WvStrings::Find(const char* needle) const {
  if (!needle || !needle[0] || length <= 0) return -1;
  // The text ends at its first zero byte; the block always ends in zeros.
  const char* begin = reinterpret_cast<const char*>(text.Data());
  const char* hit = std::strstr(begin, needle);
  return hit ? static_cast<std::int32_t>(hit - begin) : -1;
}
