// Reading every file of a generated pack through TPackFile against raw
// LZO1X decompression of the same blocks in memory: the reader's overhead
// (directory lookup, block table, file reads) should stay within 10%.
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "gamedata/GameTree.h"
#include "gamedata/PackWriter.h"

namespace {

constexpr std::size_t kBlock = 65536;

struct Fixture {
  std::string root;
  std::vector<gamedata::PackEntry> entries;
  std::vector<std::string> blocks;  // compressed, or empty for a raw block
  std::vector<std::string> raw;     // the raw blocks' bytes
  std::vector<std::size_t> offset;  // where each block goes in its file
  std::size_t totalBytes = 0;
  TDataFile pack;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varlo-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::uint32_t x = 12345;
    for (int i = 0; i < 48; ++i) {
      const std::size_t size = 1000 + static_cast<std::size_t>(i) * 3 * 4096 + (i % 5) * kBlock;
      std::string bytes(size, '\0');
      for (std::size_t at = 0; at < size; ++at) {
        // Every third block of a file is noise, the rest sprite-like runs.
        if ((at / kBlock + i) % 3 == 0) {
          x ^= x << 13;
          x ^= x >> 17;
          x ^= x << 5;
          bytes[at] = static_cast<char>(x >> 24);
        } else {
          bytes[at] = static_cast<char>((at / 37 + at % 7 + i) & 0x3F);
        }
      }
      entries.push_back({"\\mpc\\file" + std::to_string(i) + ".mpc", std::move(bytes)});
    }
    for (const auto& e : entries) {
      totalBytes += e.bytes.size();
      for (std::size_t at = 0; at < e.bytes.size(); at += kBlock) {
        const std::string_view block = std::string_view(e.bytes).substr(at, kBlock);
        blocks.push_back(gamedata::CompressBlock(block));
        offset.push_back(at);
        raw.emplace_back(blocks.back().empty() ? block : std::string_view());
      }
    }
    std::string bytes, error;
    if (!gamedata::BuildPack(entries, bytes, error) || !gamedata::WriteFile(root, "\\Data\\NetRes.dat", bytes)) {
      std::abort();
    }
    SetGameRoot(root);
    if (!pack.Open("\\Data\\NetRes.dat")) std::abort();
  }
  ~Fixture() {
    pack.Close();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_PackReader(benchmark::State& state) {
  Fixture& f = Data();
  std::vector<char> buffer(4 << 20);
  for (auto _ : state) {
    for (const auto& e : f.entries) {
      TPackFile file;
      if (!file.Open(e.name, &f.pack)) std::abort();
      const auto size = static_cast<std::uint32_t>(file.Size());
      if (file.Read(buffer.data(), size) != size) std::abort();
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.totalBytes));
}
BENCHMARK(BM_PackReader)->Unit(benchmark::kMillisecond);

void BM_RawDecompress(benchmark::State& state) {
  Fixture& f = Data();
  // The same destination as the reader's: each file whole, block after
  // block, in a buffer of the same size.
  std::vector<unsigned char> buffer(4 << 20);
  for (auto _ : state) {
    for (std::size_t i = 0; i < f.blocks.size(); ++i) {
      unsigned char* to = buffer.data() + f.offset[i];
      if (f.blocks[i].empty()) {
        std::memcpy(to, f.raw[i].data(), f.raw[i].size());
        continue;
      }
      lzo_uint out = kBlock;
      lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(f.blocks[i].data()), f.blocks[i].size(), to,
                            &out, nullptr);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.totalBytes));
}
BENCHMARK(BM_RawDecompress)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
