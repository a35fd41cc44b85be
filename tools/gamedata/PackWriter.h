// Writes resource packs ("\Data\NetRes.dat" format, see engine/DataFile.h):
// every 64 KB block is compressed with LZO1X-1, and a block that does not
// shrink is stored as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gamedata {

struct PackEntry {
  std::string name;   // in the game's form, "\font\ASC12.FNT" (GB2312 bytes allowed)
  std::string bytes;  // the file's content
};

// LZO1X-1 data of one block, or empty when it would not be smaller.
std::string CompressBlock(std::string_view block);

// The whole pack; false with a reason when the entries cannot be packed
// (more than 65535 files, one name twice, two keys that hash alike).
bool BuildPack(const std::vector<PackEntry>& entries, std::string& pack, std::string& error);

}  // namespace gamedata
