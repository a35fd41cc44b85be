// INI files read and written whole.
//
// Text form: lines end in CR LF, CR or LF; empty lines and lines starting
// with ";" are skipped; "[name]" starts a section (name taken exactly);
// other lines belong to the current section, stored unchanged (lines before
// the first section are dropped), with the key before the first "=" and the
// value after it. Sections and keys are matched without regard to the case
// of A to Z; the first matching section and line win. Written back, each
// section is its "[name]" line, its lines and one empty line, in CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Gb2312.h"

// The sections of one INI text in memory. The text is kept as read, in one
// block, and sections and lines are offsets into it (a line runs to the
// next CR or LF), so an INI takes little more than its file's size however
// many sections or lines it holds. What is written is added to the end of
// the block; the block is compacted once more of it is left over than used.
class TIniSections {
 public:
  void SetText(std::string_view text);
  // The same, taking the text over instead of copying it.
  void TakeText(std::string&& text);
  std::string Text() const;
  void Clear();
  void EraseSection(std::string_view section);
  bool Read(std::string_view section, std::string_view key, std::string& value) const;
  void Write(std::string_view section, std::string_view key, std::string_view value);
  std::size_t SectionCount() const { return sections_.size(); }
  bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
  // The block the offsets point into: the text as read, with what was
  // written since at its end.
  std::string_view Block() const { return text_; }

 private:
  struct Section {
    std::uint32_t name;   // offset of the name, which "]" and a line end follow
    std::uint32_t first;  // its first entry in lines_
    std::uint32_t count;  // its lines, lines_[first .. first + count)
  };
  void Parse();
  // The text from `at` to the next CR or LF (or the end).
  std::string_view LineAt(std::uint32_t at) const;
  std::string_view NameOf(const Section& s) const;
  // Whether a section's name, or a stored line's key, is the one asked for.
  bool IsSection(const Section& s, std::string_view name) const;
  bool IsKey(std::uint32_t line, std::string_view key) const;
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  // Appends `text` and a line end to the block: its offset, or false when
  // the block would outgrow its 32-bit offsets.
  bool Append(std::string_view text, std::uint32_t& at);
  void CompactIfWasteful();

  std::string text_;
  std::vector<std::uint32_t> lines_;  // offsets of the stored lines
  std::vector<Section> sections_;
  std::size_t deadLines_ = 0;  // entries of lines_ no section uses
  std::size_t deadBytes_ = 0;  // bytes of text_ no section uses
};

// Where the line that starts at `at` ends: its first CR or LF, or the end
// of the text.
std::size_t IniLineEnd(std::string_view text, std::size_t at);

// The lines of an INI text as the reader takes them: after one UTF-8
// byte-order mark at its start, split at CR LF, CR or LF, empty lines and
// those starting with ";" left out. onSection(name) for each "[name]" line;
// onLine(line, inSection) for every other, inSection false before the
// first section (whose lines the reader drops). Views into the text.
template <typename OnSection, typename OnLine>
void WalkIniText(std::string_view text, OnSection&& onSection, OnLine&& onLine) {
  const std::size_t begin = text.size() - SkipUtf8Mark(text).size();
  bool inSection = false;
  for (std::size_t start = begin; start < text.size();) {
    const std::size_t end = IniLineEnd(text, start);
    const std::string_view line = text.substr(start, end - start);
    start = end;
    if (start < text.size()) start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      inSection = true;
      onSection(line.substr(1, line.size() - 2));
    } else {
      onLine(line, inSection);
    }
  }
}

// A value as ReadInteger takes it: decimal, blanks around it allowed.
bool ParseIniInteger(std::string_view text, std::int32_t& out);

// Compares two INI names without regard to the case of A to Z; the two
// bytes of a GB2312 character are compared exactly.
bool IniNameEquals(std::string_view a, std::string_view b);

// The largest INI text read whole (from disk or from the pack): no layout
// comes near it, and a pack entry may declare any size up to 4 GB.
inline constexpr std::int64_t kMaxIniFileSize = 16 << 20;

// The reasons an INI file is refused, as every reader of one says them.
inline constexpr const char* kIniTooLarge = "larger than the 16 MB an INI file may hold";
inline constexpr const char* kIniCutShort = "cannot be read whole";
inline constexpr const char* kIniUtf16 = "UTF-16 text, not GB2312";
inline constexpr const char* kIniEmpty = "empty";
inline constexpr const char* kIniOnlyMark = "only a byte-order mark";

// True for text in UTF-16 (as a text editor saves "Unicode"): a UTF-16
// byte-order mark, or ASCII with a zero byte beside each character. The
// game reads GB2312, and such a file reads as nothing.
bool IsUtf16Text(std::string_view text);

class TMyIniFile {
 public:
  TMyIniFile() = default;
  ~TMyIniFile() { Close(); }
  TMyIniFile(const TMyIniFile&) = delete;
  TMyIniFile& operator=(const TMyIniFile&) = delete;

  // From disk when the file is there, else from the resource pack. 0 for an
  // empty name, an object already open or a file found nowhere; a failed
  // open still leaves an empty INI open, so Close before opening again.
  // A file that is there but cannot be read (no regular file, over
  // kMaxIniFileSize, cut short) gives 0 too, after its refusal is logged
  // (engine/FileRefusal.h); one in UTF-16 is logged and opens empty.
  int Open(std::string_view name);
  int LoadFromPack(std::string_view name);
  // As Open, over the file's text its caller has already read whole.
  int OpenText(std::string_view name, std::string&& text);
  // An empty INI for the name; the disk is not touched until UpdateFile.
  int Create(std::string_view name);
  // Writes the whole INI to the path it was opened for, through a
  // temporary file and a rename; 1 or 0.
  int UpdateFile();
  void Clear();
  void EraseSection(std::string_view section);
  // Drops the INI without writing it.
  void Close();
  bool IsOpen() const { return ini_ != nullptr; }
  // Why a file that opened holds nothing to read: "empty", "only a
  // byte-order mark", UTF-16 or "holds no [section]"; null when it has a
  // section. Its readers decide whether that refuses the file (a refusal
  // logged with the same reason is named once).
  const char* Blank() const { return blank_; }
  // Whether the INI holds the section (matched as reads match it).
  bool HasSection(std::string_view section) const { return ini_ && ini_->HasSection(section); }
  const std::string& Path() const { return path_; }
  // The text as it was read (from disk, the pack or OpenText), for a reader
  // that looks at more of it than its keys; empty once anything was
  // written or erased.
  std::string_view TextAsRead() const { return ini_ && !edited_ ? ini_->Block() : std::string_view(); }

  // The value (or the default) as at most size - 1 bytes and a NUL.
  void ReadString(std::string_view section, std::string_view key, std::string_view def, char* buffer, int size) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // The decimal value, or the default when it is missing or not a number.
  void ReadInteger(std::string_view section, std::string_view key, std::int32_t def, std::int32_t& out) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  // Pairs of hex digits into at most n bytes; stops at the first pair that
  // is not hex. Returns the number of bytes stored (0 for a missing key).
  int ReadHex(std::string_view section, std::string_view key, void* buffer, int n) const;

  // A line break in a key or value would split the line it is written to,
  // so each CR or LF is written as a space.
  void WriteString(std::string_view section, std::string_view key, std::string_view text);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteHex(std::string_view section, std::string_view key, const void* bytes, int n);

 private:
  // An empty INI for the name; false for an empty name or one already open.
  bool Start(std::string_view name);
  int TakeText(std::string_view name, std::string&& text);

  std::string path_;
  std::unique_ptr<TIniSections> ini_;
  const char* blank_ = nullptr;
  bool edited_ = false;
};
