// The resource pack's directory and block reader on arbitrary pack bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"

namespace {

const std::string& Root() {
  // Built on the first call only, so later inputs reuse the same directory and game root and just
  // overwrite the pack.
  static const std::string root = [] {
    static const fuzzgame::FuzzDir dir("pack");
    const std::string pattern = dir.path();
    std::filesystem::create_directories(pattern + "/Data");
    SetGameRoot(pattern);
    return pattern;
  }();
  return root;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Root() + "/Data/NetRes.dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes, which must reach the disk before Open reads the file by
  // name.
  std::fclose(f);

  TDataFile pack;
  if (!pack.Open("\\Data\\NetRes.dat")) return 0;
  // Results are dropped here and for Find: on arbitrary bytes either answer is fine, as long as
  // the call returns.
  pack.LayoutFault();
  pack.DirectoryFault();
  std::uint32_t offset = 0, length = 0;
  pack.Find("\\ini\\a.ini", offset, length);
  static std::vector<char> buffer(1 << 20);
  for (int i = 0; i < pack.Count() && i < 16; ++i) {
    TPackFile file;
    if (!file.OpenEntry(&pack, i)) continue;
    const std::int64_t entrySize = file.Size();
    // Read at most 1 MB whole, then in pieces across a few positions.
    const auto whole = static_cast<std::uint32_t>(std::min<std::int64_t>(entrySize, buffer.size()));
    const std::uint32_t got = file.Read(buffer.data(), whole);
    Check(got <= whole && file.Tell() == got);
    // A 100-byte entry gives 0, 50, -69900, 99 and 105; a position that Seek refuses is skipped.
    const std::int64_t positions[] = {0, entrySize / 2, entrySize - 70000, entrySize - 1, entrySize + 5};
    for (const std::int64_t at : positions) {
      if (file.Seek(at, 0) < 0) continue;
      // Eight reads cover 72000 bytes, so from entrySize - 70000 the eighth has only 7000 left and
      // meets the end.
      for (int piece = 0; piece < 8; ++piece) {
        const std::uint32_t n = file.Read(buffer.data(), 9000);
        Check(n <= 9000);
        if (n == 0) break;
      }
    }
    // Into a block that grows as the bytes come, at most 2 MB of them.
    TMemory grown;
    Check(file.Seek(0, 0) == 0);
    const auto some = static_cast<std::uint32_t>(std::min<std::int64_t>(entrySize, 2 << 20));
    // A short read is allowed, but the count returned must match what the block, empty until now,
    // has grown to.
    Check(file.ReadInto(grown, some) == grown.Size() && grown.Size() <= some);
    Check(file.Seek(0, 2) == entrySize);
    Check(file.Read(buffer.data(), 1) == 0);
    // No result is checked; the second call's number rounds down, 65535 giving 0 and 65536 giving
    // 1.
    file.ReadBlock(buffer.data(), 0);
    file.ReadBlock(buffer.data(), static_cast<std::uint32_t>(entrySize / 65536));
  }
  return 0;
}
