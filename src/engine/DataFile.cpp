#include "engine/DataFile.h"

#include <lzo/lzo1x.h>

#include <cstring>

#include "engine/FileRefusal.h"

constinit TDataFile DataFile;

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool LzoReady() {
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

constexpr std::uint32_t kBlockSize = 65536;

}  // namespace

int TDataFile::Refuse(const char* why) {
  Close();
  refusal_ = why;
  return 0;
}

int TDataFile::Open(std::string_view name) {
  Close();
  refusal_ = nullptr;
  if (!LzoReady()) return 0;
  file_ = std::make_unique<TFile>();
  if (!file_->Open(name)) return Refuse(DiskRefusal(name));
  const std::int64_t size = file_->Size();
  unsigned char head[4] = {};
  if (size == 0) return Refuse("empty");
  if (size < 4 || file_->Read(head, 4) != 4) return Refuse("cut short inside its head");
  if (head[0] != 'W' || head[1] != 'V') return Refuse("not a resource pack (no \"WV\" at its start)");
  const std::uint16_t count = static_cast<std::uint16_t>(head[2] | head[3] << 8);
  const std::uint32_t bytes = kEntrySize * count;
  if (!directory_.Alloc(bytes) || !packed_.Alloc(kBlockSize)) return Refuse("cannot be held in memory");
  if (file_->Read(directory_.Data(), bytes) != bytes) return Refuse("its directory is cut short");
  count_ = count;
  fileSize_ = static_cast<std::uint32_t>(size);
  open_ = true;
  return 1;
}

void TDataFile::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  file_.reset();
  directory_.Free();
  packed_.Free();
  count_ = 0;
  fileSize_ = 0;
  open_ = false;
  damaged_ = 0;
  firstDamage_.reset();
}

void TDataFile::NoteDamage(std::string_view name, std::string_view why) {
  std::lock_guard<std::mutex> guard(lock_);
  if (damaged_++ == 0) firstDamage_ = std::make_unique<std::string>(std::string(name) + ": " + std::string(why));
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
    if (Le32(directory_.Data() + kEntrySize * i) < Le32(directory_.Data() + kEntrySize * (i - 1))) return false;
  }
  return true;
}

std::string TDataFile::DirectoryFault() const {
  if (!open_) return {};
  if (count_ == 0) return "its directory lists no files";
  if (!InOrder()) return "its directory is out of order";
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

std::uint32_t TDataFile::Read(void* buffer, std::uint32_t count) { return file_ ? file_->Read(buffer, count) : 0; }
std::int64_t TDataFile::Seek(std::int64_t offset, int origin) { return file_ ? file_->Seek(offset, origin) : -1; }
std::int64_t TDataFile::Tell() const { return file_ ? file_->Tell() : -1; }

std::uint32_t TDataFile::HashName(std::string_view key) {
  std::uint32_t h = 0;
  std::uint32_t i = 1;
  for (const char c : key) {
    const auto b = static_cast<std::int32_t>(static_cast<signed char>(c));
    const std::uint32_t t = i * static_cast<std::uint32_t>(b) + h;
    const std::uint32_t r = static_cast<std::uint32_t>(t % 2147483659ull);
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
  if (!open_ || offset > fileSize_) return 0;
  if (!SeekTo(offset)) return 0;
  return file_->Read(buffer, count);
}

int TDataFile::ReadCompressed(std::uint64_t offset, std::uint32_t stored, void* destination, std::uint32_t expected) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!open_ || stored == 0 || stored > packed_.Size() || offset > fileSize_) return 0;
  if (!SeekTo(offset)) return 0;
  if (file_->Read(packed_.Data(), stored) != stored) return 0;
  lzo_uint out = expected;
  const int rc = lzo1x_decompress_safe(packed_.Data(), stored, static_cast<unsigned char*>(destination), &out, nullptr);
  return rc == LZO_E_OK && out == expected ? 1 : 0;
}
