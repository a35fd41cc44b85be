// A file read by name from the resource pack, or from disk when the pack
// does not hold it; callers cannot tell the two apart. Positions behave as
// on disk: Seek to the end gives the size, a read there gives 0 bytes, a
// seek before the start fails with -1 and keeps the position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/Memory.h"

class TPackFile {
 public:
  static constexpr std::uint32_t kBlockSize = 65536;

  TPackFile() = default;
  ~TPackFile();
  TPackFile(const TPackFile&) = delete;
  TPackFile& operator=(const TPackFile&) = delete;

  // From the pack when it holds the name, else from disk; 1 or 0. A pack
  // entry whose block table or blocks do not fit the pack, or whose blocks
  // cannot unpack to the size it claims, fails, is named in the debug log
  // with why, and is told to the pack as damaged.
  int Open(std::string_view name, TDataFile* pack = &DataFile);
  int OpenDisk(std::string_view name);
  // Why the last open failed for a file that is there: its pack entry is
  // damaged, or what stands on disk is no regular file (DiskRefusal); null
  // when nothing is there by that name.
  const char* Refusal() const { return refusal_; }
  // Opens the pack's directory entry `index` (tools that walk a pack).
  int OpenEntry(TDataFile* pack, int index);
  // Returns the number of bytes read; a damaged block ends the read there,
  // and the file is named in the debug log (once) and told to the pack.
  std::uint32_t Read(void* buffer, std::uint32_t count);
  // Reads up to `count` bytes from the position into `out`, which grows only
  // as the bytes arrive (1 MB, then twice as much at each step, never past
  // `count`): a size that a file claims but does not hold costs no memory.
  // `out` then holds exactly the bytes read, whose number is returned (0:
  // no block); a block that cannot be held ends the read too, and sets
  // *outOfMemory when given.
  std::uint32_t ReadInto(TMemory& out, std::uint32_t count, bool* outOfMemory = nullptr);
  // Origin 0 from the start, 1 from the position, 2 from the end; the new
  // position, or -1 (position kept) when it would fall outside 0..4 GB or
  // the origin is unknown.
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t Size() const;
  std::int64_t Tell() const;
  void Close();
  void CloseDisk();
  // Unpacks block `block` of a pack entry into `destination`, which holds
  // at least the block's unpacked length (65536 is always enough); 1 or 0.
  int ReadBlock(void* destination, std::uint32_t block);

 private:
  // Opens the entry named name_ (directory index `index`): 1, told to the
  // pack as opened, or 0 with the entry named in the debug log as refused,
  // and told to the pack as damaged.
  int OpenNamed(TDataFile* pack, int index, std::uint32_t offset, std::uint32_t size);
  // Null when the entry opened, else why not.
  const char* OpenPacked(TDataFile* pack, std::uint32_t offset, std::uint32_t size);
  std::uint32_t BlockLength(std::uint32_t block) const;
  std::uint16_t StoredSize(std::uint32_t block) const;

  TDataFile* pack_ = nullptr;
  std::unique_ptr<TFile> disk_;
  bool packed_ = false;  // open on a pack entry
  TMemory blockTable_;   // u16 stored size per block
  TMemory blockBuffer_;  // one unpacked block, for reads that cover part of it
  std::vector<std::uint32_t> blockStart_;  // offset in the pack of each block
  std::uint32_t blocks_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
  std::int64_t buffered_ = -1;  // the block the block buffer holds, -1 none
  std::string name_;            // a pack entry's data path, for what is said of it
  const char* refusal_ = nullptr;
};
