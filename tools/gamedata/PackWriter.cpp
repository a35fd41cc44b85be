/*
 * Assembles a pack in memory: a 4-byte head, a directory sorted by name hash, then each file's
 * data in the same order. BuildPack hashes and checks the names first, then FileData cuts each
 * file into blocks and CompressBlock packs them. Nothing reaches the caller's pack string until
 * every entry has passed.
 */
#include "gamedata/PackWriter.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/DataFile.h"
#include "engine/Files.h"

namespace gamedata {

namespace {

constexpr std::size_t kBlockSize = 65536;

void PutLe16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}

void PutLe32(std::string& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// The file's data: the table of stored sizes, then the blocks.
std::string FileData(std::string_view bytes) {
  // A file of 100000 bytes becomes a 4-byte table and blocks made from 65536 and 34464 bytes. An
  // empty file gets neither table nor blocks.
  std::string table;
  std::string blocks;
  for (std::size_t at = 0; at < bytes.size(); at += kBlockSize) {
    const std::string_view block = bytes.substr(at, kBlockSize);
    const std::string packed = CompressBlock(block);
    // An empty result writes size 0, which also covers a full raw block, whose 65536 would not fit
    // 16 bits.
    PutLe16(table, static_cast<std::uint32_t>(packed.size()));
    blocks += packed.empty() ? block : std::string_view(packed);
  }
  return table + blocks;
}

}  // namespace

std::string CompressBlock(std::string_view block) {
  // The static makes lzo_init run once, on the first call, and keeps its result for later ones.
  static const bool ready = lzo_init() == LZO_E_OK;
  if (!ready || block.empty()) return {};
  // LZO can enlarge data that does not compress, so the buffer holds its worst case: 69699 bytes
  // for a full block.
  std::string out(block.size() + block.size() / 16 + 64 + 3, '\0');
  auto work = std::make_unique<unsigned char[]>(LZO1X_1_MEM_COMPRESS);
  lzo_uint length = out.size();
  if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(block.data()), block.size(),
                       reinterpret_cast<unsigned char*>(out.data()), &length, work.get()) != LZO_E_OK) {
    return {};
  }
  // A stored size must fit its u16 and 0 means "stored as it is".
  if (length >= block.size() || length > 0xFFFF) return {};
  out.resize(length);
  return out;
}

bool BuildPack(const std::vector<PackEntry>& entries, std::string& pack, std::string& error) {
  if (entries.size() > 0xFFFF) {
    error = "more than 65535 files";
    return false;
  }
  struct Keyed {
    std::uint32_t hash;
    std::string key;
    const PackEntry* entry;
  };
  std::vector<Keyed> keyed;
  for (const PackEntry& e : entries) {
    // Names with and without a leading backslash give the same key.
    const std::string key = MakePackKey(!e.name.empty() && e.name[0] == '\\' ? e.name : "\\" + e.name);
    keyed.push_back({TDataFile::HashName(key), key, &e});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.hash < b.hash; });
  // Sorting has put equal hashes side by side, so comparing neighbours finds every clash.
  for (std::size_t i = 1; i < keyed.size(); ++i) {
    if (keyed[i].hash == keyed[i - 1].hash) {
      error = keyed[i].key == keyed[i - 1].key ? "the name " + keyed[i].key + " is given twice"
                                               : "the keys " + keyed[i - 1].key + " and " + keyed[i].key +
                                                     " hash alike";
      return false;
    }
  }
  std::string data;
  std::string directory;
  // Offsets count from the start of the pack. kEntrySize has to match the three 32-bit fields
  // written per entry below, or every offset would be wrong.
  const std::size_t dataStart = 4 + TDataFile::kEntrySize * keyed.size();
  for (const Keyed& k : keyed) {
    const std::size_t offset = dataStart + data.size();
    if (offset > UINT32_MAX || k.entry->bytes.size() > UINT32_MAX) {
      error = "the pack would pass 4 GB";
      return false;
    }
    PutLe32(directory, k.hash);
    PutLe32(directory, static_cast<std::uint32_t>(offset));
    PutLe32(directory, static_cast<std::uint32_t>(k.entry->bytes.size()));
    data += FileData(k.entry->bytes);
  }
  pack = "WV";
  PutLe16(pack, static_cast<std::uint32_t>(keyed.size()));
  pack += directory;
  pack += data;
  return true;
}

}  // namespace gamedata
