/*
 * Opens a resource pack, keeps its directory in memory and answers lookups by name hash, reads of
 * blocks, and questions about damage. Open fills the state in order: head, directory, counts, then
 * one pass over the entries for shared bytes; a refusal on the way undoes it through Close.
 * Lookups binary-search the directory bytes as they lie in the pack, decoding fields on demand.
 * Block reads share one file position and one packed-block buffer, so ReadAt and ReadCompressed
 * hold lock_ from the seek to the end of their work.
 */
#include "engine/DataFile.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstring>
#include <vector>


constinit TDataFile DataFile;

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The casts
// come before the shifts because a high byte shifted by 24 as an int would reach the sign bit.
// Bytes 10 02 00 00 (hex) give 0x210, 528.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool LzoReady() {
  // A function-local static, so lzo_init runs once, at the first Open, and a failure is remembered
  // for later ones.
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

constexpr std::uint32_t kBlockSize = 65536;

}  // namespace

int TDataFile::Refuse(const char* why) {
  Close();
  // Set after Close, which leaves refusal_ alone. Only the pointer is kept, so the text must
  // outlive the TFile that Close has just destroyed.
  refusal_ = why;
  return 0;
}

int TDataFile::Open(std::string_view name) {
  Close();
  refusal_ = nullptr;
  if (!LzoReady()) return 0;
  file_ = std::make_unique<TFile>();
  if (!file_->Open(name)) return Refuse(file_->Refusal());
  const std::int64_t size = file_->Size();
  unsigned char head[4] = {};
  if (size == 0) return Refuse("empty");
  if (size < 4 || file_->Read(head, 4) != 4) return Refuse("cut short inside its head");
  if (head[0] != 'W' || head[1] != 'V') return Refuse("not a resource pack (no \"WV\" at its start)");
  const std::uint16_t count = static_cast<std::uint16_t>(head[2] | head[3] << 8);
  // At most 12 * 65535 = 786420 bytes, so a 16-bit count cannot overflow this.
  const std::uint32_t bytes = kEntrySize * count;
  if (!directory_.Alloc(bytes) || !packed_.Alloc(kBlockSize)) return Refuse("cannot be held in memory");
  if (file_->Read(directory_.Data(), bytes) != bytes) return Refuse("its directory is cut short");
  count_ = count;
  fileSize_ = static_cast<std::uint32_t>(size);
  open_ = true;
  opened_ = std::make_unique<bool[]>(count);
  // FindOverlap needs the directory, count_ and fileSize_ in place. An overlap does not fail the
  // Open; it is kept for LayoutFault to report.
  if (std::string overlap = FindOverlap(); !overlap.empty()) overlap_ = std::make_unique<std::string>(std::move(overlap));
  return 1;
}

std::string TDataFile::FindOverlap() {
  struct Range {
    std::uint32_t offset;
    std::uint32_t size;
    int index;
  };
  // Files of no bytes take none; data that starts inside the head and
  // directory or past the end is another fault (DirectoryFault).
  const std::uint64_t first = 4 + std::uint64_t{kEntrySize} * count_;
  std::vector<Range> ranges;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t offset = Le32(directory_.Data() + kEntrySize * i + 4);
    const std::uint32_t size = Le32(directory_.Data() + kEntrySize * i + 8);
    if (size > 0 && offset >= first && offset < fileSize_) ranges.push_back({offset, size, i});
  }
  // Equal offsets fall back to the index, so the entry pair named in the message does not depend
  // on how the sort treats ties.
  std::sort(ranges.begin(), ranges.end(),
            [](const Range& a, const Range& b) { return a.offset != b.offset ? a.offset < b.offset : a.index < b.index; });
  const auto say = [this](int a, int b) {
    return "its directory's entries overlap: entries " + std::to_string(std::min(a, b) + 1) + " and " +
           std::to_string(std::max(a, b) + 1) + " of its " + std::to_string(count_) + " share bytes";
  };
  std::vector<unsigned char> table;
  // The furthest byte the ranges so far reach, and whose range it ends.
  std::uint64_t end = 0;
  int owner = -1;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const Range& r = ranges[k];
    // Comparing with the nearest earlier range is enough: the loop returns at the first overlap,
    // so until then the ends only grow.
    if (r.offset < end) return say(owner, r.index);
    // Rounded up: 70000 bytes make 2 blocks and a 4-byte table; if both are stored as they are,
    // they add 65536 and 4464 bytes to the end.
    const std::uint64_t blocks = (std::uint64_t{r.size} + kBlockSize - 1) / kBlockSize;
    const std::uint64_t tableEnd = r.offset + 2 * blocks;
    // A block table read only up to the next file's start: the tables read
    // are disjoint, and all of them together no larger than the pack.
    const bool last = k + 1 == ranges.size();
    if (tableEnd > (last ? std::uint64_t{fileSize_} : ranges[k + 1].offset)) {
      if (last) break;  // past the end: TPackFile refuses the entry by name
      return say(r.index, ranges[k + 1].index);
    }
    table.resize(2 * blocks);
    if (!SeekTo(r.offset) || file_->Read(table.data(), static_cast<std::uint32_t>(table.size())) != table.size()) break;
    end = tableEnd;
    for (std::uint64_t b = 0; b < blocks; ++b) {
      const std::uint32_t stored = table[2 * b] | table[2 * b + 1] << 8;
      end += stored ? stored : std::min<std::uint64_t>(kBlockSize, r.size - b * kBlockSize);
    }
    owner = r.index;
  }
  return {};
}

void TDataFile::Close() {
  // lock_ is not recursive, so Open, Refuse and other callers must not hold it here. Taking it
  // keeps the file and buffers from going away under a block read in progress.
  std::lock_guard<std::mutex> guard(lock_);
  file_.reset();
  directory_.Free();
  packed_.Free();
  count_ = 0;
  fileSize_ = 0;
  open_ = false;
  damaged_ = 0;
  firstDamage_.reset();
  overlap_.reset();
  opened_.reset();
}

void TDataFile::NoteDamage(std::string_view name, std::string_view why) {
  std::lock_guard<std::mutex> guard(lock_);
  NoteDamageHeld(name, why);
}

// Apart from NoteDamage because NoteRefusal already holds lock_ and would deadlock taking it
// again. Only the first report keeps its text; later ones just raise the count.
void TDataFile::NoteDamageHeld(std::string_view name, std::string_view why) {
  if (damaged_++ == 0) firstDamage_ = std::make_unique<std::string>(std::string(name) + ": " + std::string(why));
}

void TDataFile::NoteOpened(int index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (opened_ && index >= 0 && index < count_) opened_[index] = true;
}

void TDataFile::NoteRefusal(std::string_view name, std::string_view why) {
  const int index = FindIndex(name);
  std::lock_guard<std::mutex> guard(lock_);
  // The opened_ mark separates a file the pack really gave from one that merely shares a name with
  // an entry but was read from elsewhere.
  if (index >= 0 && opened_ && opened_[index]) NoteDamageHeld(MakeDataPath(name), why);
}

int TDataFile::DamagedEntries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return damaged_;
}

std::string TDataFile::FirstDamage() const {
  std::lock_guard<std::mutex> guard(lock_);
  return firstDamage_ ? *firstDamage_ : std::string();
}

bool TDataFile::InOrder() const {
  for (int i = 1; i < count_; ++i) {
    // Equal neighbouring hashes pass; only a descending pair breaks the order that FindIndex
    // relies on.
    if (Le32(directory_.Data() + kEntrySize * i) < Le32(directory_.Data() + kEntrySize * (i - 1))) return false;
  }
  return true;
}

std::string TDataFile::LayoutFault() const {
  if (!open_) return {};
  if (!InOrder()) return "its directory is out of order";
  return overlap_ ? *overlap_ : std::string();
}

std::string TDataFile::DirectoryFault() const {
  if (!open_) return {};
  if (count_ == 0) return "its directory lists no files";
  // Layout faults come first and hide the count of outside entries, so one call describes a single
  // kind of fault.
  if (std::string fault = LayoutFault(); !fault.empty()) return fault;
  // No file's data can start inside the head and directory or past the end.
  const std::uint64_t first = 4 + std::uint64_t{kEntrySize} * count_;
  int outside = 0;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t offset = Le32(directory_.Data() + kEntrySize * i + 4);
    const std::uint32_t size = Le32(directory_.Data() + kEntrySize * i + 8);
    // A file of no bytes has no block table and may end the pack.
    if (offset < first || offset > fileSize_ || (size > 0 && offset == fileSize_)) ++outside;
  }
  if (outside == 0) return {};
  return std::to_string(outside) + " of the " + std::to_string(count_) +
         " files its directory lists lie outside it (cut short or damaged)";
}

// When no file is held, Read gives 0 and Seek and Tell give -1. These move the same file position
// as the block reads, which check it again in SeekTo.
std::uint32_t TDataFile::Read(void* buffer, std::uint32_t count) { return file_ ? file_->Read(buffer, count) : 0; }
std::int64_t TDataFile::Seek(std::int64_t offset, int origin) { return file_ ? file_->Seek(offset, origin) : -1; }
std::int64_t TDataFile::Tell() const { return file_ ? file_->Tell() : -1; }

std::uint32_t TDataFile::HashName(std::string_view key) {
  std::uint32_t h = 0;
  std::uint32_t i = 1;
  for (const char c : key) {
    // Characters count as signed, so bytes from 0x80 up enter as negative numbers and wrap modulo
    // 2^32. A plain char would make the hash depend on the platform.
    const auto b = static_cast<std::int32_t>(static_cast<signed char>(c));
    const std::uint32_t t = i * static_cast<std::uint32_t>(b) + h;
    const std::uint32_t r = static_cast<std::uint32_t>(t % 2147483659ull);
    // Multiplies by -17 modulo 2^32. For the key "A", t and r are 65, h becomes 0xFFFFFBAF, and
    // the final xor gives 0xEDCBADD7.
    h = static_cast<std::uint32_t>(0u - 17u * r);
    ++i;
  }
  return h ^ 0x12345678u;
}

int TDataFile::FindIndex(std::string_view name) const {
  if (count_ == 0) return -1;
  const std::uint32_t hash = HashName(MakePackKey(name));
  int low = 0;
  int high = count_ - 1;
  while (high >= low) {
    const int middle = (low + high) / 2;
    const std::uint32_t h = Le32(directory_.Data() + kEntrySize * middle);
    if (h == hash) return middle;
    if (h > hash) high = middle - 1;
    else low = middle + 1;
  }
  return -1;
}

int TDataFile::Find(std::string_view name, std::uint32_t& offset, std::uint32_t& size) const {
  std::uint32_t hash = 0;
  // A missing name arrives as index -1, which Entry turns into 0 without touching offset or size.
  return Entry(FindIndex(name), hash, offset, size);
}

int TDataFile::Entry(int index, std::uint32_t& hash, std::uint32_t& offset, std::uint32_t& size) const {
  if (index < 0 || index >= count_) return 0;
  const unsigned char* e = directory_.Data() + kEntrySize * index;
  hash = Le32(e);
  offset = Le32(e + 4);
  size = Le32(e + 8);
  return 1;
}

bool TDataFile::SeekTo(std::uint64_t offset) {
  // Blocks are mostly read in order; skip the seek when already there.
  const auto at = static_cast<std::int64_t>(offset);
  return file_->Tell() == at || file_->Seek(at, 0) == at;
}

std::uint32_t TDataFile::ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  // An offset equal to the file size passes. The result can be shorter than count near the end, so
  // callers must compare it.
  if (!open_ || offset > fileSize_) return 0;
  if (!SeekTo(offset)) return 0;
  return file_->Read(buffer, count);
}

int TDataFile::ReadCompressed(std::uint64_t offset, std::uint32_t stored, void* destination, std::uint32_t expected) {
  std::lock_guard<std::mutex> guard(lock_);
  // A stored size of 0 marks an unpacked block, which has to be read with ReadAt instead. The
  // upper limit keeps the read inside packed_.
  if (!open_ || stored == 0 || stored > packed_.Size() || offset > fileSize_) return 0;
  if (!SeekTo(offset)) return 0;
  if (file_->Read(packed_.Data(), stored) != stored) return 0;
  // Goes in as the room in destination and comes back as the bytes written. A block that unpacks
  // short fails too, and destination may then already hold part of it.
  lzo_uint out = expected;
  const int rc = lzo1x_decompress_safe(packed_.Data(), stored, static_cast<unsigned char*>(destination), &out, nullptr);
  return rc == LZO_E_OK && out == expected ? 1 : 0;
}
