/*
 * Holds INI text in memory, answers reads from it and writes it back as a whole. TIniSections
 * keeps one text buffer plus tables of 32-bit offsets into it: a section owns a contiguous run of
 * the line table. Changes append new text and leave the old bytes dead until CompactIfWasteful
 * rebuilds the buffer. TMyIniFile wraps this with a path: Start must succeed before any text is
 * taken, Open tries the disk and then the pack, and edits reach the disk only through UpdateFile.
 */
#include "engine/IniFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"

namespace {

// Folds plain ASCII letters only, whatever the locale; bytes from 0x80 up pass unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A line's key runs to its first "=": a key with "=" or a line end in it
// is no stored line's.
bool CanBeKey(std::string_view key) { return key.find_first_of("=\r\n") == std::string_view::npos; }

// Each line end byte becomes one space, so "a\r\nb" turns into "a", two spaces and "b". Without
// this a written value could start further lines or sections.
std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The whole text must be a decimal number that fits 32 bits: " +12 " gives 12, while "12abc", ""
// and "2147483648" fail. On failure `out` keeps its value.
bool ParseIniInteger(std::string_view text, std::int32_t& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a "-" but no "+", so the plus is removed by hand. The second test refuses
  // "+-5", which would otherwise read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// Compares names without regard to ASCII case. A byte from 0xA1 up and the byte after it are taken
// as one character and must match exactly, so a second byte in the range of letters is not folded.
bool IniNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0xA1 && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void TIniSections::SetText(std::string_view text) { TakeText(std::string(text)); }

void TIniSections::TakeText(std::string&& text) {
  text_ = std::move(text);
  // Offsets are 32-bit; no INI file comes near that.
  if (text_.size() >= UINT32_MAX) text_.clear();
  Parse();
}

// Rebuilds both tables from text_. They hold offsets, not pointers, so they stay right when text_
// grows and its buffer moves. Every view the walk hands out must therefore lie inside text_.
void TIniSections::Parse() {
  sections_.clear();
  lines_.clear();
  deadLines_ = deadBytes_ = 0;
  const auto offset = [&](std::string_view part) { return static_cast<std::uint32_t>(part.data() - text_.data()); };
  // Counted first, so that both tables are made once at their size.
  std::size_t sections = 0, lines = 0;
  WalkIniText(
      text_, [&](std::string_view) { ++sections; }, [&](std::string_view, bool inSection) { lines += inSection; });
  sections_.reserve(sections);
  lines_.reserve(lines);
  WalkIniText(
      text_,
      [&](std::string_view name) {
        // The new section's run begins at the current end of lines_ with no lines; each line that
        // follows extends it, which makes every run contiguous.
        sections_.push_back(Section{offset(name), static_cast<std::uint32_t>(lines_.size()), 0});
      },
      [&](std::string_view line, bool inSection) {
        // Lines before the first section are dropped.
        if (!inSection) return;
        lines_.push_back(offset(line));
        ++sections_.back().count;
      });
}

std::size_t IniLineEnd(std::string_view text, std::size_t at) {
  // Most lines are short: their first bytes are looked at one by one.
  // Beyond, both line ends are looked for with memchr in windows that
  // grow, so that a line costs its own length whichever ends the text uses.
  for (const std::size_t near = std::min(text.size(), at + 32); at < near; ++at) {
    if (IsLineEnd(text[at])) return at;
  }
  std::size_t window = 64;
  while (at < text.size()) {
    const std::size_t n = std::min(window, text.size() - at);
    const char* from = text.data() + at;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', n));
    // The carriage return is looked for only before the line feed found, so the nearer of the two
    // wins: in "\r\n" the result is the place of "\r".
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', lf ? static_cast<std::size_t>(lf - from) : n));
    if (cr) return at + static_cast<std::size_t>(cr - from);
    if (lf) return at + static_cast<std::size_t>(lf - from);
    at += n;
    window = std::min<std::size_t>(window * 2, 1 << 16);
  }
  return text.size();
}

// The view points into text_ and must not be used after Append or CompactIfWasteful, which may
// move the buffer.
std::string_view TIniSections::LineAt(std::uint32_t at) const {
  return std::string_view(text_.data() + at, IniLineEnd(text_, at) - at);
}

bool TIniSections::IsSection(const Section& s, std::string_view name) const {
  // Only as many bytes as the name are compared: a stored name of any
  // length costs a look at its first bytes. The name holds no line end
  // (FindSection), so the compare stops at the stored line's end.
  const std::size_t end = s.name + name.size();
  if (end >= text_.size() || text_[end] != ']') return false;
  // The "]" has to be the last character of its line: looking for "a" in the stored "a]b]" fails
  // here, as the name there is "a]b".
  if (end + 1 < text_.size() && !IsLineEnd(text_[end + 1])) return false;
  return IniNameEquals(std::string_view(text_.data() + s.name, name.size()), name);
}

bool TIniSections::IsKey(std::uint32_t line, std::string_view key) const {
  // The key holds no "=" nor line end (CanBeKey): the compare stops at the
  // stored line's first "=" or its end.
  const std::size_t end = line + key.size();
  // For the key "ab" the third byte of the line must be "=", so "abc=1" is turned down without
  // comparing any names.
  if (end >= text_.size() || text_[end] != '=') return false;
  return IniNameEquals(std::string_view(text_.data() + line, key.size()), key);
}

std::string_view TIniSections::NameOf(const Section& s) const {
  const std::string_view line = LineAt(s.name);
  return line.substr(0, line.size() - 1);  // without its "]"
}

// Writes the live sections and lines only, in table order, with "\r\n" ends and an empty line
// after each section, whatever line ends the text came with.
std::string TIniSections::Text() const {
  std::size_t size = 0;
  for (const Section& s : sections_) {
    // Six bytes beyond the name: "[", "]", its line end and the empty line's end.
    size += NameOf(s).size() + 6;
    for (std::uint32_t i = s.first; i < s.first + s.count; ++i) size += LineAt(lines_[i]).size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const Section& s : sections_) {
    out += '[';
    out += NameOf(s);
    out += "]\r\n";
    for (std::uint32_t i = s.first; i < s.first + s.count; ++i) {
      out += LineAt(lines_[i]);
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

void TIniSections::Clear() {
  text_ = std::string();
  // A fresh vector gives up the old storage, which clear() would keep as capacity.
  lines_ = std::vector<std::uint32_t>();
  sections_ = std::vector<Section>();
  deadLines_ = deadBytes_ = 0;
}

// When a name occurs twice the first section wins. The pointer is good only until sections_
// changes.
TIniSections::Section* TIniSections::FindSection(std::string_view name) {
  // No stored name holds a line end: a name with one matches none.
  if (HasLineEnd(name)) return nullptr;
  for (Section& s : sections_) {
    if (IsSection(s, name)) return &s;
  }
  return nullptr;
}

// The cast is sound because the other overload changes nothing itself.
const TIniSections::Section* TIniSections::FindSection(std::string_view name) const {
  return const_cast<TIniSections*>(this)->FindSection(name);
}

// Removes the first section of that name from the table only. Its text and line slots stay where
// they are, counted as dead, so no other section's offsets need to change.
void TIniSections::EraseSection(std::string_view section) {
  const Section* found = FindSection(section);
  if (!found) return;
  const auto it = sections_.begin() + (found - sections_.data());
  deadLines_ += it->count;
  // Two more bytes for the "]" and a line end; each line below counts one for its end.
  deadBytes_ += NameOf(*it).size() + 2;
  for (std::uint32_t i = it->first; i < it->first + it->count; ++i) deadBytes_ += LineAt(lines_[i]).size() + 1;
  sections_.erase(it);
  CompactIfWasteful();
}

// The first line with the key wins. `value` is left alone when the section or key is missing.
bool TIniSections::Read(std::string_view section, std::string_view key, std::string& value) const {
  const Section* s = FindSection(section);
  if (!s || !CanBeKey(key)) return false;
  for (std::uint32_t i = s->first; i < s->first + s->count; ++i) {
    if (IsKey(lines_[i], key)) {
      // The value starts after the key and its "=": a line at 10 with the key "hp" has its value
      // at 13. Further "=" signs belong to the value.
      value.assign(LineAt(static_cast<std::uint32_t>(lines_[i] + key.size() + 1)));
      return true;
    }
  }
  return false;
}

// Adds one line to text_ and gives its offset in `at`. The limit is checked before anything
// changes, so a false leaves the text as it was; the 2 covers both line ends that may be added.
bool TIniSections::Append(std::string_view text, std::uint32_t& at) {
  // A last line without its line end would run on into the new one.
  const bool open = !text_.empty() && !IsLineEnd(text_.back());
  if (text_.size() + text.size() + 2 >= UINT32_MAX || lines_.size() >= UINT32_MAX) return false;
  if (open) text_ += '\n';
  at = static_cast<std::uint32_t>(text_.size());
  text_ += text;
  text_ += '\n';
  return true;
}

// Replaces the first line that has the key, or adds a line at the section's end, making the
// section when there is none.
void TIniSections::Write(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = OneLine(key);
  line += '=';
  line += OneLine(value);
  Section* s = FindSection(section);
  if (!s) {
    std::uint32_t name = 0;
    // Stored names begin after the "[", which Text puts back, so only the "]" is appended.
    if (!Append(OneLine(section) + "]", name)) return;
    sections_.push_back(Section{name, static_cast<std::uint32_t>(lines_.size()), 0});
    // push_back may have moved the sections, so the pointer is taken afresh.
    s = &sections_.back();
  }
  const bool keyed = CanBeKey(key);
  for (std::uint32_t i = s->first; keyed && i < s->first + s->count; ++i) {
    if (IsKey(lines_[i], key)) {
      // Measured before the slot is pointed at the new line. Only the offset in the slot changes,
      // so the key keeps its place in the section, and a failed Append keeps the old value.
      const std::size_t old = LineAt(lines_[i]).size() + 1;
      std::uint32_t at = 0;
      if (!Append(line, at)) return;
      lines_[i] = at;
      deadBytes_ += old;
      CompactIfWasteful();
      return;
    }
  }
  std::uint32_t at = 0;
  if (!Append(line, at)) return;
  // With A at slots 0-1 and B at 2-4, a new key for A finds 0 + 2 != 5: A's two offsets are copied
  // to slots 5 and 6, the new one goes to 7, and slots 0 and 1 are dead. Growing A in place would
  // overwrite B's first slot.
  if (s->first + s->count != lines_.size()) {
    // Only the last section's lines can grow in place: this one's move to
    // the end first.
    const std::uint32_t from = s->first;
    s->first = static_cast<std::uint32_t>(lines_.size());
    for (std::uint32_t k = 0; k < s->count; ++k) lines_.push_back(lines_[from + k]);
    deadLines_ += s->count;
  }
  lines_.push_back(at);
  ++s->count;
  CompactIfWasteful();
}

// Rebuilds only when the waste is both large and more than half: 6000 dead bytes out of 10000
// trigger it, out of 20000 they do not. The copying is thus spread over many writes. Offsets and
// views taken before the call are no longer valid after it.
void TIniSections::CompactIfWasteful() {
  constexpr std::size_t kSlack = 4096;
  const bool lines = deadLines_ > kSlack / 4 && deadLines_ * 2 > lines_.size();
  const bool bytes = deadBytes_ > kSlack && deadBytes_ * 2 > text_.size();
  if (!lines && !bytes) return;
  std::string text;
  text.reserve(text_.size() - deadBytes_);
  std::vector<std::uint32_t> kept;
  kept.reserve(lines_.size() - deadLines_);
  for (Section& s : sections_) {
    // The name is read through the old offset before s.name is overwritten, and s.first changes
    // only after the loop that still needs the old run. text_ itself must stay until all sections
    // are copied.
    const std::string_view name = NameOf(s);
    const std::uint32_t first = static_cast<std::uint32_t>(kept.size());
    s.name = static_cast<std::uint32_t>(text.size());
    text += name;
    text += "]\n";
    for (std::uint32_t i = s.first; i < s.first + s.count; ++i) {
      kept.push_back(static_cast<std::uint32_t>(text.size()));
      text += LineAt(lines_[i]);
      text += '\n';
    }
    s.first = first;
  }
  text_ = std::move(text);
  lines_ = std::move(kept);
  deadLines_ = deadBytes_ = 0;
}

bool IsUtf16Text(std::string_view t) {
  if (t.size() >= 2 && ((t[0] == '\xFF' && t[1] == '\xFE') || (t[0] == '\xFE' && t[1] == '\xFF'))) return true;
  // Without a mark: the first characters, ASCII as an INI file begins.
  const std::size_t n = std::min<std::size_t>(t.size() & ~std::size_t{1}, 8);
  if (n < 2) return false;
  bool little = true, big = true;
  for (std::size_t i = 0; i < n; i += 2) {
    little = little && t[i] != 0 && t[i + 1] == 0;
    big = big && t[i] == 0 && t[i + 1] != 0;
  }
  return little || big;
}

// Refuses an empty name or an object already started. A failed Open leaves an empty INI in place,
// so Close has to come before the next attempt.
bool TMyIniFile::Start(std::string_view name) {
  if (name.empty() || ini_) return false;
  path_ = MakeFullPath(name);
  ini_ = std::make_unique<TIniSections>();
  blank_ = nullptr;
  edited_ = false;
  return true;
}

int TMyIniFile::Open(std::string_view name) {
  if (!Start(name)) return 0;
  TFile file;
  if (!file.Open(name)) {
    // Something there that is no file: said, then looked for in the pack.
    if (const char* why = file.Refusal()) LogRefusedOnDisk(name, why);
    return LoadFromPack(name);
  }
  // Checked before the buffer is made. A file on disk that is too large or cut short ends the Open
  // with 0; the pack is tried only when the disk file does not open.
  if (file.Size() < 0 || file.Size() > kMaxIniFileSize) {
    LogRefusedFile(name, kIniTooLarge);
    return 0;
  }
  const auto size = static_cast<std::uint32_t>(file.Size());
  std::string text(size, '\0');
  if (file.Read(text.data(), size) != size) {
    LogRefusedFile(name, kIniCutShort);
    return 0;
  }
  return TakeText(name, std::move(text));
}

int TMyIniFile::LoadFromPack(std::string_view name) {
  // Start has to have run, since TakeText fills the ini_ made there.
  if (!ini_) return 0;
  TPackFile file;
  if (!file.Open(name, &DataFile)) return 0;
  const std::int64_t size = file.Size();
  if (size < 0 || size > kMaxIniFileSize) {
    LogRefusedFile(name, kIniTooLarge);
    return 0;
  }
  const auto n = static_cast<std::uint32_t>(size);
  std::string text(n, '\0');
  if (file.Read(text.data(), n) != n) {
    LogRefusedFile(name, kIniCutShort);
    return 0;
  }
  return TakeText(name, std::move(text));
}

int TMyIniFile::OpenText(std::string_view name, std::string&& text) {
  return Start(name) ? TakeText(name, std::move(text)) : 0;
}

int TMyIniFile::TakeText(std::string_view name, std::string&& text) {
  // Read as GB2312, UTF-16 gives no section anyway; it opens as an empty
  // INI, as ever, and is named.
  if (IsUtf16Text(text)) {
    blank_ = kIniUtf16;
    LogRefusedFile(name, blank_);
    ini_->Clear();
    return 1;
  }
  // blank_ tells why an INI that opened has nothing to read; the result is still 1. The text is
  // examined before the move below hands it over.
  if (text.empty()) blank_ = kIniEmpty;
  else if (SkipUtf8Mark(text).empty()) blank_ = kIniOnlyMark;
  ini_->TakeText(std::move(text));
  if (!blank_ && ini_->SectionCount() == 0) blank_ = "holds no [section]";
  return 1;
}

int TMyIniFile::Create(std::string_view name) { return Start(name) ? 1 : 0; }

// Writes the text anew from the tables to the path fixed by Start, so lines dropped in parsing are
// gone from the file afterwards. The INI stays open either way.
int TMyIniFile::UpdateFile() {
  if (!ini_) return 0;
  if (WriteWholeFile(path_, ini_->Text())) return 1;
  DebugLog("TMyIniFile::UpdateFile(%s) Fail", path_.c_str());
  return 0;
}

void TMyIniFile::Clear() {
  edited_ = true;
  if (ini_) ini_->Clear();
}

void TMyIniFile::EraseSection(std::string_view section) {
  edited_ = true;
  if (ini_) ini_->EraseSection(section);
}

// Saves nothing: changes since the last UpdateFile are lost.
void TMyIniFile::Close() {
  ini_.reset();
  blank_ = nullptr;
  path_.clear();
}

// The default stands in for a missing key only; a key with nothing after its "=" gives an empty
// string.
std::string TMyIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::string value;
  if (ini_ && ini_->Read(section, key, value)) return value;
  return std::string(def);
}

void TMyIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def, char* buffer,
                            int size) const {
  if (!buffer || size <= 0) return;
  const std::string value = ReadString(section, key, def);
  // One byte is kept for the terminator, so a buffer of 8 takes at most 7 bytes of the value.
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

void TMyIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def,
                             std::int32_t& out) const {
  out = ReadInteger(section, key, def);
}

std::int32_t TMyIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  std::string value;
  std::int32_t result = def;
  // A value that is no valid number counts like a missing one and gives the default.
  if (ini_ && ini_->Read(section, key, value) && ParseIniInteger(value, result)) return result;
  return def;
}

// Returns the number of bytes stored and leaves the rest of the buffer alone. "0aFFx1" stores 0A
// and FF, stops at "x" and returns 2; an odd last digit is ignored.
int TMyIniFile::ReadHex(std::string_view section, std::string_view key, void* buffer, int n) const {
  std::string value;
  if (!buffer || n <= 0 || !ini_ || !ini_->Read(section, key, value)) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  int stored = 0;
  for (std::size_t i = 0; i + 1 < value.size() && stored < n; i += 2) {
    const int hi = HexDigit(value[i]);
    const int lo = HexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) break;
    out[stored++] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return stored;
}

void TMyIniFile::WriteString(std::string_view section, std::string_view key, std::string_view text) {
  edited_ = true;
  if (ini_) ini_->Write(section, key, text);
}

void TMyIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TMyIniFile::WriteHex(std::string_view section, std::string_view key, const void* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* in = static_cast<const unsigned char*>(bytes);
  // Null `bytes` or a count below 1 writes the key with an empty value. Otherwise each byte gives
  // two digits, high half first: 0x3C becomes "3c", the form ReadHex takes back.
  for (int i = 0; bytes && i < n; ++i) {
    text += kDigits[in[i] >> 4];
    text += kDigits[in[i] & 15];
  }
  WriteString(section, key, text);
}
