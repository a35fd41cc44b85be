/*
 * Turns typed letters into GB2312 text with a dictionary held in memory. Loading builds one array
 * of entries plus, for each first letter, where its run starts and how long it is. Each typed
 * letter or Backspace searches that run again and leaves a range of matches, of which pageStart_
 * selects a page of ten. A digit appends a candidate to composed_, and Enter copies that to the
 * owner's buffer, so SetOutput has to come before anything can be chosen.
 */
#include "net/PinYin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "platform/Input.h"
#include "platform/Platform.h"

constinit PY PinYin;

namespace {

namespace Key = plat::Key;

// A dictionary far beyond any real one is refused rather than read whole.
constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;

bool IsLetter(std::uint8_t c) { return c >= 'a' && c <= 'z'; }

// Whole two-byte GB2312 characters only, 2..kMaxText bytes.
bool IsGbText(std::string_view text) {
  if (text.empty() || text.size() > PY::kMaxText || text.size() % 2 != 0) return false;
  // The even length checked above keeps text[i + 1] inside the text.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const auto second = static_cast<std::uint8_t>(text[i + 1]);
    if (lead < 0xA1 || lead > 0xF7 || second < 0xA1 || second > 0xFE) return false;
  }
  return true;
}

// An empty text passes; one ASCII byte anywhere makes it fail.
bool AllHigh(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (static_cast<std::uint8_t>(*p) < 0xA1) return false;
  }
  return true;
}

// The next line from pos: up to the first CR LF (not kept) or the end.
// False when no bytes are left.
bool NextLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
  if (pos >= bytes.size()) return false;
  // From "ab", CR LF, "cd" the calls give "ab" with pos 4, then "cd" with pos 6, then false. A CR
  // LF at the very end adds no empty line.
  std::size_t end = pos;
  while (end < bytes.size() && !(bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')) ++end;
  line = bytes.substr(pos, end - pos);
  pos = end < bytes.size() ? end + 2 : end;
  return true;
}

// A count of decimal digits only; beyond the i32 range it stays at the
// largest (the table is cut to the lines present anyway).
bool ParseCount(std::string_view line, std::int32_t& count) {
  if (line.empty() || line.size() > PY::kMaxCountLine) return false;
  std::int64_t value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    // Clamping at each digit keeps the next multiplication well inside 64 bits, so 99999999999
    // ends as 2147483647.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  count = static_cast<std::int32_t>(value);
  return true;
}

// The spare zero byte ends the copy as a C string, and Lookup compares it along with the letters.
std::unique_ptr<char[]> ZeroedCopy(std::string_view bytes) {
  auto block = std::make_unique<char[]>(bytes.size() + 1);  // value-initialised: zeroed
  std::memcpy(block.get(), bytes.data(), bytes.size());
  return block;
}

std::string Utf8(const char* gbText) {
  std::string out;
  if (!gb::ToUtf8(gbText, out)) out.assign(1, '?');
  return out;
}

}  // namespace

// The composed text and the owner's buffer are left alone; only the dictionary and the typed state
// go.
void PY::FreeTable() {
  entries_.reset();
  entryCount_ = 0;
  std::fill(std::begin(first_), std::end(first_), 0);
  std::fill(std::begin(count_), std::end(count_), 0);
  ClearTyped();
  std::memset(typed_, 0, sizeof typed_);
}

int PY::Load() {
  FreeTable();
  SetDataDir("\\Net");
  std::string bytes;
  bool opened = false;
  {
    TPackFile file;
    if (file.Open("Winpy.doc")) {
      opened = true;
      const std::int64_t size = file.Size();
      // A file refused here leaves bytes empty, so LoadTable finds no count and the result is 0.
      if (size > kMaxFileSize) {
        DebugLog("PY::Load: Winpy.doc is too large (%lld bytes)", static_cast<long long>(size));
      } else if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        // Cuts the buffer to what was really read, so a short read leaves no zero bytes to be
        // parsed as a line.
        bytes.resize(file.Read(bytes.data(), static_cast<std::uint32_t>(size)));
      }
      file.Close();
    } else {
      DebugLog("PY::Load: cannot open Winpy.doc");
    }
  }
  const int loaded = opened && LoadTable(bytes);
  // The box opens without a dictionary too, so it keeps its picture.
  SetDataDir("\\mpc\\ui\\Common");
  ImgLib.Free(boxImage_);
  boxImage_ = ImgLib.Load("ChineseInput.mpc");
  return loaded;
}

int PY::LoadTable(std::string_view bytes) {
  // Repeated here because LoadTable can also be called without Load.
  FreeTable();
  bytes = SkipUtf8Mark(bytes);
  std::size_t pos = 0;
  std::string_view line;
  std::int32_t count = 0;
  if (!NextLine(bytes, pos, line) || !ParseCount(line, count)) {
    DebugLog("PY::Load: Winpy.doc has no entry count on its first line");
    return 0;
  }
  // Never more records than the lines the file can hold.
  const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(count), (bytes.size() - pos) / 3 + 1);
  std::vector<Entry> table;
  // A valid entry needs at least 3 bytes, one letter and one character, so a huge count cannot
  // reserve more than the file could fill.
  table.reserve(room);
  int refused = 0;
  int firstRefused = 0;
  int previous = -1;  // the letter of the entry above
  // The count limits lines, not accepted entries: a line left out below still uses up one of them.
  for (std::int32_t n = 0; n < count && NextLine(bytes, pos, line); ++n) {
    const int lineNumber = n + 2;
    if (line.size() > kMaxLine) {
      DebugLog("PY::Load: line %d of Winpy.doc is longer than %d bytes; the table ends there", lineNumber, kMaxLine);
      break;
    }
    // The first byte of 0x80 or more ends the pinyin: "ni" followed by C4 E3 splits at 2.
    std::size_t split = 0;
    while (split < line.size() && static_cast<std::uint8_t>(line[split]) < 0x80) ++split;
    const std::string_view pinyin = line.substr(0, split);
    const std::string_view text = line.substr(split);
    const bool letters = !pinyin.empty() && pinyin.size() <= kMaxPinyin &&
                         std::all_of(pinyin.begin(), pinyin.end(), [](char c) { return IsLetter(c); });
    const int letter = letters ? pinyin[0] - 'a' : -1;
    // An entry whose letter goes back is dropped, since each letter has a single run: after a and
    // b, another a is left out.
    if (!letters || !IsGbText(text) || letter < previous) {
      if (refused++ == 0) firstRefused = lineNumber;
      continue;
    }
    const auto i = static_cast<std::int32_t>(table.size());
    // A new letter opens its run and closes the one before. Entries a, a, c give first 0 and count
    // 2 for a, then first 2 for c, whose count of 1 is set after the loop; b keeps 0 and 0.
    if (letter != previous) {
      first_[letter] = i;
      if (previous >= 0) count_[previous] = i - first_[previous];
      previous = letter;
    }
    Entry& e = table.emplace_back();
    e.index = i;
    e.pinyinSize = static_cast<std::int32_t>(pinyin.size() + 1);
    e.pinyin = ZeroedCopy(pinyin);
    e.textSize = static_cast<std::int32_t>(text.size() + 1);
    e.text = ZeroedCopy(text);
  }
  entryCount_ = static_cast<std::int32_t>(table.size());
  // The last letter's count, whichever letter it is.
  if (previous >= 0) count_[previous] = entryCount_ - first_[previous];
  if (refused) {
    DebugLog("PY::Load: %d entries of Winpy.doc left out (the first on line %d)", refused, firstRefused);
  }
  // A readable count is enough for success, so the table may be empty while the result is 1.
  entries_ = std::make_unique<Entry[]>(table.size());
  std::move(table.begin(), table.end(), entries_.get());
  return 1;
}

int PY::SetOutput(char* buffer, std::int32_t size) {
  if (!buffer || size < 1) return 0;
  if (buffer == output_ && size == outputSize_ && composed_) return 1;
  // The buffer stays the owner's and must remain valid while it is set here, because Enter writes
  // all size bytes of it.
  output_ = buffer;
  outputSize_ = size;
  composed_ = std::make_unique<char[]>(static_cast<std::size_t>(size));
  return 1;
}

// The terminator at the front is enough to empty typed_, and a match count of 0 makes Candidate
// return null.
void PY::ClearTyped() {
  typedLength_ = 0;
  typed_[0] = '\0';
  firstMatch_ = 0;
  matchCount_ = 0;
  pageStart_ = 0;
  letter_ = 0;
}

void PY::Lookup() {
  // Cleared before the early return, so with nothing typed no old candidates remain.
  matchCount_ = 0;
  pageStart_ = 0;
  firstMatch_ = 0;
  if (typedLength_ == 0 || !IsLetter(static_cast<std::uint8_t>(typed_[0]))) return;
  letter_ = typed_[0] - 'a';
  const std::int32_t begin = first_[letter_];
  const std::int32_t end = std::min(begin + count_[letter_], entryCount_);
  // Counting the NUL makes the match exact: "ni" has size 3 and "nin" size 4, so the sizes already
  // differ.
  const std::int32_t size = typedLength_ + 1;
  for (std::int32_t i = begin; i < end; ++i) {
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    const bool match = e.pinyinSize == size && std::memcmp(e.pinyin.get(), typed_, static_cast<std::size_t>(size)) == 0;
    if (match) {
      if (matchCount_ == 0) firstMatch_ = i;
      ++matchCount_;
    } else if (matchCount_ > 0) {
      // Equal pinyins stand next to each other, so the first mismatch after a match ends the
      // search; a later separate group would not be offered.
      break;
    }
  }
}

const char* PY::Candidate(int n) const {
  // The last test handles a short final page: 23 matches with pageStart_ 20 leave only n 0 to 2.
  if (n < 0 || n >= kPage || n >= matchCount_ - pageStart_) return nullptr;
  const Entry* e = GetEntry(firstMatch_ + pageStart_ + n);
  return e ? e->text.get() : nullptr;
}

void PY::ApplyPageRequest() {
  // With 20 matches the page goes from 0 to 10 and stops there, as 20 - 10 is not above 10. The
  // request is cleared even when no page turns.
  if (pageRequest_ > 0 && matchCount_ - kPage > pageStart_) pageStart_ += kPage;
  else if (pageRequest_ < 0 && pageStart_ >= kPage) pageStart_ -= kPage;
  pageRequest_ = 0;
}

void PY::Choose(int n) {
  const char* candidate = Candidate(n);
  if (!candidate || !composed_ || !AllHigh(candidate)) return;
  const std::size_t length = std::strlen(candidate);
  // One the composed text could never hold is not taken.
  if (length >= static_cast<std::size_t>(outputSize_)) return;
  std::size_t composed = std::strlen(composed_.get());
  // The sum must stay below the size to leave room for the NUL. With a size of 8, 6 bytes composed
  // and a candidate of 2, the composed text starts over with just that candidate.
  if (composed + length >= static_cast<std::size_t>(outputSize_)) composed = 0;
  std::memcpy(composed_.get() + composed, candidate, length);
  composed_[composed + length] = '\0';
  ClearTyped();
}

void PY::OnKey(WvMsg& message) {
  if (message.code != WvMsgCode::KeyDown) return;
  int key = message.p1;
  if (key == Key::Space) key = Key::Digit1;
  if (key >= Key::Digit1 && key <= Key::Digit0) {
    // Consumed even when there is no such candidate, so digits do not reach the owner.
    message.code = WvMsgCode::None;
    Choose(key - Key::Digit1);
    return;
  }
  switch (key) {
    case Key::Enter:
      // With nothing composed, Enter drops the typed letters but stays in the message for the
      // owner to handle.
      if (!composed_ || composed_[0] == '\0') {
        ClearTyped();
        return;
      }
      // Both blocks are outputSize_ bytes long, so the whole block is copied, terminator included.
      std::memcpy(output_, composed_.get(), static_cast<std::size_t>(outputSize_));
      composed_[0] = '\0';
      ClearTyped();
      message.code = WvMsgCode::None;
      return;
    case Key::Minus:
    case Key::KeypadMinus:
      pageRequest_ = -1;
      ApplyPageRequest();
      message.code = WvMsgCode::None;
      return;
    case Key::Equals:
    case Key::KeypadPlus:
      pageRequest_ = 1;
      ApplyPageRequest();
      message.code = WvMsgCode::None;
      return;
    case Key::Backspace:
      // With no letter left to remove, Backspace is not consumed and can act on the owner's own
      // text.
      if (typedLength_ == 0) {
        Lookup();
        return;
      }
      typed_[--typedLength_] = '\0';
      Lookup();
      message.code = WvMsgCode::None;
      return;
    default:
      break;
  }
  // The letter keys by their place on the keyboard.
  static constexpr char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  // Zero entries in kRows are places between the letter rows; those keys pass on unconsumed.
  if (key >= Key::Q && key <= Key::M && kRows[key - Key::Q]) {
    message.code = WvMsgCode::None;
    // The 50th letter starts the pinyin over.
    if (typedLength_ >= kMaxTyped) {
      ClearTyped();
      return;
    }
    // The length is at most 48 here, so the NUL lands at index 49 at the latest, the last byte of
    // typed_.
    typed_[typedLength_++] = kRows[key - Key::Q];
    typed_[typedLength_] = '\0';
    Lookup();
  }
}

void PY::Draw() {
  const int x = x_, y = y_;
  ImgLib.Draw(boxImage_, x, y, 0);
  ApplyPageRequest();
  Font16.SetColor(textColour_);
  Font16.SetTextArea(640, 20);
  Font16.TextOut(x + 30, y + 10, Composed());
  Font16.TextOut(x + 30, y + 34, typed_);
  int px = x + 30;
  for (int n = 0; n < kPage; ++n) {
    const char* candidate = Candidate(n);
    if (!candidate || !AllHigh(candidate)) break;
    char label[8];
    // The labels run from 1 to 9 and then 0 for the tenth, following the order of the digit keys.
    const int labelLength = std::snprintf(label, sizeof label, "%d-", (n + 1) % 10);
    Font16.TextOut(px, y + 60, label);
    px += 8 * labelLength;
    Font16.TextOut(px, y + 60, candidate);
    // The step is 8 dots for each label byte and 10 for each text byte. With x at 130 a label
    // starts at 160, its two-character word at 176 and the next label at 216.
    px += 10 * static_cast<int>(std::strlen(candidate));
  }
  TraceBox();
}

// The headless build's trace gets the box's lines whenever they change.
void PY::TraceBox() {
  std::string candidates;
  for (int n = 0; n < kPage; ++n) {
    const char* candidate = Candidate(n);
    if (!candidate || !AllHigh(candidate)) break;
    if (!candidates.empty()) candidates += ' ';
    candidates += std::to_string((n + 1) % 10) + "-" + Utf8(candidate);
  }
  const std::string line = "pinyin box font 16 colour " + std::to_string(textColour_) + " at " + std::to_string(x_) +
                           "," + std::to_string(y_) + ": composed \"" + Utf8(Composed()) + "\" typed \"" + typed_ +
                           "\" candidates \"" + candidates + "\"";
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : line) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  // Only a hash of the last line is kept, so drawing an unchanged box frame after frame writes
  // nothing new.
  if (hash == traced_) return;
  traced_ = hash;
  plat::Trace("%s", line.c_str());
}
