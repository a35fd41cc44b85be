// The resource pack "\Data\NetRes.dat": a two-byte magic "WV", a u16 file
// count and a directory of {u32 name hash, u32 offset, u32 unpacked size}
// sorted by hash; each file is a table of u16 stored block sizes followed by
// its 64 KB blocks, LZO1X-compressed or stored as they are (stored size 0).
// All integers little-endian.
//
// The pack is outside input: the directory is read whole at Open, and every
// entry, block and unpacked length is checked by TPackFile before use. At
// Open the entries' byte ranges (block table and blocks) are also laid side
// by side once, in the order of their offsets: two that share bytes make
// the directory damaged (LayoutFault).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Files.h"
#include "engine/Memory.h"

class TDataFile {
 public:
  static constexpr std::uint32_t kEntrySize = 12;

  constexpr TDataFile() = default;
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;

  int Open(std::string_view name);
  void Close();
  bool IsOpen() const { return open_; }
  // Why the last Open refused a pack that was there (empty, no regular
  // file, no "WV", a directory cut short): a fixed text, or null when it
  // opened or nothing was there by that name.
  const char* Refusal() const { return refusal_; }

  // Entries found damaged since the pack opened (an entry that reaches past
  // the pack, a block that does not unpack): TPackFile tells them here, so
  // that start-up can tell a damaged pack from a missing file. The first
  // one's name and reason ("\font\ASC12.FNT: its entry ..."), empty when none.
  void NoteDamage(std::string_view name, std::string_view why);
  int DamagedEntries() const;
  std::string FirstDamage() const;
  // A file that came from the pack and unpacked, but that its reader then
  // refused, is damage of the pack too: TPackFile tells which entries it
  // opened, engine/FileRefusal every refusal. A name the pack did not give
  // (read from disk, or never opened) is no damage of it.
  void NoteOpened(int index);
  void NoteRefusal(std::string_view name, std::string_view why);
  // Faults of an open pack's directory that lookups cannot see: its hashes
  // out of order (a search then misses files the pack holds), no files at
  // all, or entries whose data lies outside the pack (cut short). A fixed
  // text or a description; empty when none. InOrder() tells the first alone.
  std::string DirectoryFault() const;
  bool InOrder() const;
  // The faults of the directory that make every read from it doubtful,
  // whatever files it holds: hashes out of order, or two entries whose data
  // share bytes of the pack (found at Open). Empty when none.
  std::string LayoutFault() const;

  // Pass-throughs to the pack's file.
  std::uint32_t Read(void* buffer, std::uint32_t count);
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t Tell() const;
  // The size of the pack file in bytes, 0 when closed.
  std::uint32_t FileSize() const { return fileSize_; }

  // The lookup hash of a pack key (MakePackKey form).
  static std::uint32_t HashName(std::string_view key);
  // 1 and the entry's offset and size when the pack holds the name (taken
  // under the current data directory), else 0.
  int Find(std::string_view name, std::uint32_t& offset, std::uint32_t& size) const;
  // The directory index of the name, or -1.
  int FindIndex(std::string_view name) const;
  std::uint16_t Count() const { return count_; }
  // Directory entry `index`; 0 when out of range.
  int Entry(int index, std::uint32_t& hash, std::uint32_t& offset, std::uint32_t& size) const;

  // Reads `count` bytes at `offset` as one step, so that two readers never
  // interleave a seek and a read; returns the number read.
  std::uint32_t ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count);
  // Reads `stored` bytes of LZO1X data at `offset` into the shared
  // compressed-block buffer and unpacks them into `destination`, which holds
  // `expected` bytes; 1 only when exactly `expected` bytes came out.
  int ReadCompressed(std::uint64_t offset, std::uint32_t stored, void* destination, std::uint32_t expected);

 private:
  bool SeekTo(std::uint64_t offset);
  int Refuse(const char* why);
  // The first two entries whose byte ranges share bytes, said for
  // LayoutFault; empty when none.
  std::string FindOverlap();
  void NoteDamageHeld(std::string_view name, std::string_view why);  // under lock_

  std::unique_ptr<TFile> file_;  // on the heap: TFile cannot be built at compile time
  TMemory directory_;
  TMemory packed_;  // the compressed block being unpacked
  std::uint16_t count_ = 0;
  std::uint32_t fileSize_ = 0;
  bool open_ = false;
  const char* refusal_ = nullptr;
  int damaged_ = 0;
  std::unique_ptr<std::string> firstDamage_;  // on the heap: a constinit object holds no string
  std::unique_ptr<std::string> overlap_;      // what FindOverlap found, null for nothing
  std::unique_ptr<bool[]> opened_;            // per entry: opened by TPackFile
  mutable std::mutex lock_;
};

extern TDataFile DataFile;
