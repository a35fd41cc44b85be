// The pinyin input method: the user types the pinyin of a word with the
// letter keys, the box offers the words spelled exactly so, ten to a page,
// and a digit (Space for the first) adds one to the composed text; Enter
// hands the composed text to the owner's output buffer. Two owners use it,
// the chat's input line and the creation screen's name field; each switches
// it on with SetActive, after SetPos and SetOutput.
//
// The dictionary "\Net\Winpy.doc" is outside input, lines ended by CR LF:
//
//   line 1      the entry count in decimal (at most 31 bytes; more lines
//               than present are not looked for)
//   each next   pinyin (1..49 letters a..z) followed at once by its text
//               (whole GB2312 characters, at most 48 bytes); at most 99
//               bytes. Entries are grouped by first letter in alphabetical
//               order, one pinyin's texts next to each other in the order
//               they are offered.
//
// A line longer than 99 bytes ends the table there; an entry that breaks the
// rules is left out (one log line for all of them). A lone CR belongs to its
// line.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Message.h"

class PY {
 public:
  static constexpr int kLetters = 26;
  static constexpr int kPage = 10;
  static constexpr int kTypedSize = 50;  // typed letters with the NUL
  static constexpr int kMaxTyped = kTypedSize - 1;
  static constexpr int kMaxLine = 99;
  static constexpr int kMaxCountLine = 31;
  static constexpr int kMaxPinyin = 49;
  static constexpr int kMaxText = 48;
  static constexpr std::uint16_t kTextColour = 0xFFFF;
  static constexpr std::int32_t kDefaultX = 130;
  static constexpr std::int32_t kDefaultY = 290;

  struct Entry {
    std::int32_t index = 0;
    std::int32_t pinyinSize = 0;  // bytes with the NUL
    std::unique_ptr<char[]> pinyin;
    std::int32_t textSize = 0;    // bytes with the NUL
    std::unique_ptr<char[]> text;
  };

  constexpr PY() = default;
  PY(const PY&) = delete;
  PY& operator=(const PY&) = delete;

  // Reads "Winpy.doc" from "\Net" (pack first) and the box picture; 1, or 0
  // and a log line when the file cannot be opened or its count is unusable
  // (the table is then empty; the box still opens).
  int Load();
  // The table from the bytes of a dictionary file; 1, or 0 when its first
  // line holds no count.
  int LoadTable(std::string_view bytes);
  // Remembers the owner's buffer and size and starts an empty composed text
  // of that size; the same buffer and size again keep the composed text. 0
  // for a null buffer or a size below 1.
  int SetOutput(char* buffer, std::int32_t size);
  void SetPos(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
  }
  // A key-down message; a key it uses is consumed (code 0).
  void OnKey(WvMsg& message);
  // The box, the composed text, the typed letters and the page of
  // candidates, inside the locked back buffer.
  void Draw();
  void ClearTyped();

  bool IsActive() const { return active_ != 0; }
  void SetActive(bool on) { active_ = on ? 1 : 0; }
  // The output buffer an owner gave; an owner compares it with its own to
  // know the box is its.
  const char* Output() const { return output_; }

  // What the box holds now.
  const char* Composed() const { return composed_ ? composed_.get() : ""; }
  const char* Typed() const { return typed_; }
  std::int32_t TypedLength() const { return typedLength_; }
  std::int32_t MatchCount() const { return matchCount_; }
  std::int32_t FirstMatch() const { return firstMatch_; }
  std::int32_t PageStart() const { return pageStart_; }
  std::int32_t EntryCount() const { return entryCount_; }
  std::int32_t First(int letter) const { return letter >= 0 && letter < kLetters ? first_[letter] : 0; }
  std::int32_t Count(int letter) const { return letter >= 0 && letter < kLetters ? count_[letter] : 0; }
  const Entry* GetEntry(std::int32_t i) const {
    return i >= 0 && i < entryCount_ ? &entries_[static_cast<std::size_t>(i)] : nullptr;
  }
  // Candidate n (0..9) of the current page, null when there is none.
  const char* Candidate(int n) const;
  std::int32_t X() const { return x_; }
  std::int32_t Y() const { return y_; }
  int BoxImage() const { return boxImage_; }

 private:
  void FreeTable();
  void Lookup();
  void ApplyPageRequest();
  void Choose(int n);
  void TraceBox();

  std::int32_t active_ = 0;
  std::unique_ptr<Entry[]> entries_;
  char* output_ = nullptr;
  std::unique_ptr<char[]> composed_;
  std::int32_t outputSize_ = 0;
  std::int32_t first_[kLetters] = {};
  std::int32_t count_[kLetters] = {};
  std::int32_t firstMatch_ = 0;
  std::int32_t matchCount_ = 0;
  std::int32_t pageStart_ = 0;
  std::int32_t letter_ = 0;
  std::int32_t entryCount_ = 0;
  char typed_[kTypedSize] = {};
  std::int32_t typedLength_ = 0;
  std::int32_t pageRequest_ = 0;
  std::int32_t x_ = kDefaultX;
  std::int32_t y_ = kDefaultY;
  std::uint16_t textColour_ = kTextColour;
  int boxImage_ = 0;
  std::uint64_t traced_ = 0;  // what the box showed when it was last traced
};

extern PY PinYin;
