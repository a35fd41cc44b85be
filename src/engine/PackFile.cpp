/*
 * Serves reads, seeks and sizes from either a block-compressed pack entry or a plain disk file,
 * chosen once at open. An open first closes what was held, then checks the entry's block table and
 * works out where each block starts; packed_ is set last and steers later calls to the pack or to
 * disk_. Reads turn the position into a block number and an offset and unpack block by block. The
 * pack is only pointed to, not owned, so it must outlive the open entry. Damage is logged and told
 * to the pack, and the open fails or the read ends early.
 */
#include "engine/PackFile.h"

#include <algorithm>
#include <cstring>

#include "engine/FileRefusal.h"

namespace {

constexpr const char* kEntryPastEnd = "its entry in the resource pack reaches past the pack's end";
constexpr const char* kClaimTooLarge = "its entry in the resource pack claims more bytes than its blocks can unpack to";

// The most bytes LZO1X data of `stored` bytes can unpack to. The densest
// code is a match whose length runs on in zero bytes, 255 more for each:
// a match of 255 k + 288 bytes takes k + 4, and nothing else comes near.
constexpr std::uint64_t MostUnpacked(std::uint64_t stored) { return 255 * stored; }

}  // namespace

TPackFile::~TPackFile() { Close(); }

// Only an unusable pack or a name without an entry falls back to disk. An entry that is found but
// damaged makes the open fail, so a disk file of the same name does not stand in for it.
int TPackFile::Open(std::string_view name, TDataFile* pack) {
  Close();
  pack_ = pack;
  if (!pack || !pack->IsOpen()) return OpenDisk(name);
  std::uint32_t hash = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  const int index = pack->FindIndex(name);
  if (!pack->Entry(index, hash, offset, size)) return OpenDisk(name);
  // Said by its path: the data directory may change before a later read.
  name_ = MakeDataPath(name);
  return OpenNamed(pack, index, offset, size);
}

int TPackFile::OpenDisk(std::string_view name) {
  if (!disk_) disk_ = std::make_unique<TFile>();
  if (disk_->Open(name)) return 1;
  refusal_ = disk_->Refusal();
  return 0;
}

int TPackFile::OpenEntry(TDataFile* pack, int index) {
  Close();
  pack_ = pack;
  std::uint32_t hash = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  if (!pack || !pack->Entry(index, hash, offset, size)) return 0;
  name_ = "\\Data\\NetRes.dat entry " + std::to_string(index);
  return OpenNamed(pack, index, offset, size);
}

// Callers set name_ after Close, which clears it, and before this call, since the log line and the
// damage note both use it.
int TPackFile::OpenNamed(TDataFile* pack, int index, std::uint32_t offset, std::uint32_t size) {
  const char* why = OpenPacked(pack, offset, size);
  if (!why) {
    pack->NoteOpened(index);
    return 1;
  }
  refusal_ = why;
  LogRefusedFile(name_, why);
  pack->NoteDamage(name_, why);
  return 0;
}

const char* TPackFile::OpenPacked(TDataFile* pack, std::uint32_t offset, std::uint32_t size) {
  // Rounds up to whole blocks: 65537 bytes make 2 blocks, a table of 4 bytes and a last block of 1
  // byte. The sums run in 64 bits so that a large offset cannot wrap and slip past the check
  // against the pack's size.
  const std::uint64_t blocks = (static_cast<std::uint64_t>(size) + kBlockSize - 1) / kBlockSize;
  const std::uint64_t tableBytes = 2 * blocks;
  const std::uint64_t packSize = pack->FileSize();
  if (offset + tableBytes > packSize) return kEntryPastEnd;
  if (!blockTable_.Alloc(static_cast<std::uint32_t>(tableBytes))) {
    return "its entry in the resource pack cannot be held in memory";
  }
  if (pack->ReadAt(offset, blockTable_.Data(), static_cast<std::uint32_t>(tableBytes)) != tableBytes) {
    blockTable_.Free();
    return "its block table in the resource pack cannot be read";
  }
  blocks_ = static_cast<std::uint32_t>(blocks);
  size_ = size;
  // Every block must lie inside the pack, and be able to unpack to its
  // length, before any is read: a size claimed beyond what the blocks can
  // give is refused before a reader allocates it.
  const auto refuse = [this](const char* why) {
    blockTable_.Free();
    blockStart_.clear();
    blocks_ = 0;
    size_ = 0;
    return why;
  };
  for (std::uint32_t k = 0; k < blocks_; ++k) {
    // A full block of 65536 bytes needs at least 258 stored bytes: 257 give at most 255 * 257 =
    // 65535 and are refused. A stored size of 0 marks a block kept as it is, to which this bound
    // does not apply.
    const std::uint16_t stored = StoredSize(k);
    if (stored != 0 && MostUnpacked(stored) < BlockLength(k)) return refuse(kClaimTooLarge);
  }
  blockStart_.resize(blocks_);
  std::uint64_t at = offset + tableBytes;
  for (std::uint32_t k = 0; k < blocks_; ++k) {
    // The table holds sizes only, so each start is the running sum of the blocks before it.
    // Keeping the starts lets a read after a seek go directly to its block.
    blockStart_[k] = static_cast<std::uint32_t>(at);
    const std::uint16_t stored = StoredSize(k);
    at += stored ? stored : BlockLength(k);
    if (at > packSize) return refuse(kEntryPastEnd);
  }
  packed_ = true;
  position_ = 0;
  buffered_ = -1;
  return nullptr;
}

std::uint32_t TPackFile::BlockLength(std::uint32_t block) const {
  const std::uint64_t start = static_cast<std::uint64_t>(block) * kBlockSize;
  return start >= size_ ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSize, size_ - start));
}

std::uint16_t TPackFile::StoredSize(std::uint32_t block) const {
  const unsigned char* p = blockTable_.Data() + 2 * block;
  // Low byte first: 0x34 0x12 gives 0x1234. Sixteen bits cannot express 65536, the length of a
  // full block kept as it is; such a block has 0 here and its length comes from BlockLength.
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

int TPackFile::ReadBlock(void* destination, std::uint32_t block) {
  if (!packed_ || !pack_ || !destination || block >= blocks_) return 0;
  const std::uint32_t length = BlockLength(block);
  const std::uint16_t stored = StoredSize(block);
  const int ok = stored == 0 ? pack_->ReadAt(blockStart_[block], destination, length) == length
                             : pack_->ReadCompressed(blockStart_[block], stored, destination, length);
  if (!ok) {
    // The file is named, not the block: a reader's own line may follow.
    const std::string what = "block " + std::to_string(block + 1) + " of its " + std::to_string(blocks_) +
                             " in the resource pack does not unpack; read up to it";
    LogDamagedFile(name_, what);
    pack_->NoteDamage(name_, what);
  }
  return ok;
}

std::uint32_t TPackFile::Read(void* buffer, std::uint32_t count) {
  if (!packed_) return disk_ ? disk_->Read(buffer, count) : 0;
  if (!buffer || position_ >= size_) return 0;
  count = std::min(count, size_ - position_);
  auto* out = static_cast<unsigned char*>(buffer);
  std::uint32_t done = 0;
  // For a 200000-byte entry, 70000 bytes from position 65000 take 536 from block 0 through the
  // block buffer, all 65536 of block 1 directly, and 3928 from block 2 through the buffer.
  while (done < count) {
    const std::uint32_t block = position_ / kBlockSize;
    const std::uint32_t off = position_ % kBlockSize;
    const std::uint32_t length = BlockLength(block);
    const std::uint32_t n = std::min(length - off, count - done);
    if (off == 0 && n == length) {
      // A whole block goes straight into the caller's buffer.
      if (!ReadBlock(out + done, block)) break;
    } else {
      if (buffered_ != block) {
        if (!blockBuffer_.Data() && !blockBuffer_.Alloc(kBlockSize)) break;
        // Forgotten before the unpacking, which may overwrite the buffer and then fail; the old
        // number would pass off those bytes as a good block.
        buffered_ = -1;
        if (!ReadBlock(blockBuffer_.Data(), block)) break;
        buffered_ = block;
      }
      std::memcpy(out + done, blockBuffer_.Data() + off, n);
    }
    done += n;
    position_ += n;
  }
  return done;
}

std::uint32_t TPackFile::ReadInto(TMemory& out, std::uint32_t count, bool* outOfMemory) {
  constexpr std::uint32_t kFirstStep = 1u << 20;
  out.Free();
  if (outOfMemory) *outOfMemory = false;
  std::uint32_t held = 0;
  while (held < count) {
    // For a count of 5 MB the capacities are 1, 2, 4 and 5 MB; the sum is taken in 64 bits so that
    // doubling cannot wrap before it is cut to the count.
    const std::uint32_t step = held == 0 ? kFirstStep : held;
    const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::uint64_t{held} + step));
    TMemory larger;
    if (!larger.Alloc(capacity)) {
      if (outOfMemory) *outOfMemory = true;
      break;
    }
    if (held > 0) std::memcpy(larger.Data(), out.Data(), held);
    // Replaced only after the copy, so when an allocation fails `out` still holds what was read
    // before.
    out = std::move(larger);
    const std::uint32_t n = Read(out.Data() + held, capacity - held);
    held += n;
    if (held < capacity) break;
  }
  // A short read leaves unused room at the end, so the bytes move to a block of their exact size.
  if (held < out.Size()) {
    TMemory exact;
    if (exact.Alloc(held) && held > 0) std::memcpy(exact.Data(), out.Data(), held);
    out = std::move(exact);
  }
  return static_cast<std::uint32_t>(out.Size());
}

std::int64_t TPackFile::Seek(std::int64_t offset, int origin) {
  if (!packed_) return disk_ ? disk_->Seek(offset, origin) : -1;
  std::int64_t base = 0;
  if (origin == 1) base = position_;
  else if (origin == 2) base = size_;
  else if (origin != 0) return position_;  // an unknown origin keeps the position
  // The base is never negative, so only a large positive offset could overflow the sum, and it is
  // turned away first.
  if (offset > INT64_MAX - base) return -1;
  // Before the start is the start.
  const std::int64_t target = std::max<std::int64_t>(base + offset, 0);
  if (target > static_cast<std::int64_t>(UINT32_MAX)) return -1;
  // A position past the end is kept, as Read then gives 0 bytes. With a size of 100, offset -10
  // from origin 2 gives 90.
  position_ = static_cast<std::uint32_t>(target);
  return position_;
}

std::int64_t TPackFile::Size() const {
  if (packed_) return size_;
  return disk_ ? disk_->Size() : -1;
}

std::int64_t TPackFile::Tell() const {
  if (packed_) return position_;
  return disk_ ? disk_->Tell() : -1;
}

void TPackFile::Close() {
  CloseDisk();
  blockTable_.Free();
  blockBuffer_.Free();
  blockStart_.clear();
  packed_ = false;
  blocks_ = 0;
  size_ = 0;
  position_ = 0;
  buffered_ = -1;
  name_.clear();
  refusal_ = nullptr;
}

void TPackFile::CloseDisk() { disk_.reset(); }
