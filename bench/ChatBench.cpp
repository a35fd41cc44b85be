// The pinyin dictionary: PY::Load of the generated table (from the Rime
// dictionary, as mkgame makes it) against the least a reader can do, reading
// the file whole and splitting it into as many heap strings as PY keeps
// (a pinyin and a text per entry); the ratio should stay within 2. And one
// lookup on the letter z, whose 5,237 entries a lone "z" scans to the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/GameTree.h"
#include "gamedata/PinyinTable.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/ImgLib.h"
#include "net/PinYin.h"
#include "platform/Input.h"

namespace {

struct Fixture {
  std::string root;
  bool ok = false;
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varlo-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::ifstream in("/usr/share/rime-data/pinyin_simp.dict.yaml", std::ios::binary);
    std::ostringstream yaml;
    yaml << in.rdbuf();
    std::vector<gamedata::PinyinEntry> entries;
    std::string error;
    gamedata::MpcSpec box;
    box.width = 4;
    box.height = 4;
    box.palette = {{0, 0, 0}, {90, 20, 10}};
    box.frames.push_back(gamedata::EncodeSpriteFrame(4, 4, std::vector<int>(16, 1)));
    ok = in && gamedata::ConvertRimeDictionary(yaml.str(), entries, error) &&
         gamedata::WriteFile(root, "\\Net\\Winpy.doc", gamedata::EncodePinyinTable(entries)) &&
         gamedata::WriteFile(root, "\\mpc\\ui\\Common\\ChineseInput.mpc", gamedata::EncodeMpc(box));
    SetGameRoot(root);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void BM_PYLoad(benchmark::State& state) {
  if (!TheFixture().ok) {
    state.SkipWithError("no Rime dictionary (rime-data-pinyin-simp)");
    return;
  }
  auto py = std::make_unique<PY>();
  for (auto _ : state) {
    if (py->Load() != 1 || py->EntryCount() != 55365) state.SkipWithError(DebugLogText().c_str());
    benchmark::DoNotOptimize(py->EntryCount());
  }
}
BENCHMARK(BM_PYLoad)->Unit(benchmark::kMillisecond);

// The reference: the whole file read, cut at CR LF, and two heap blocks
// per entry line.
void BM_ReadAndSplitReference(benchmark::State& state) {
  if (!TheFixture().ok) {
    state.SkipWithError("no Rime dictionary (rime-data-pinyin-simp)");
    return;
  }
  struct Entry {
    std::unique_ptr<char[]> pinyin, text;
  };
  for (auto _ : state) {
    std::string bytes;
    ReadWholeFile("\\Net\\Winpy.doc", bytes);
    std::vector<Entry> entries;
    std::size_t pos = bytes.find("\r\n") + 2;
    while (pos < bytes.size()) {
      std::size_t end = bytes.find("\r\n", pos);
      if (end == std::string::npos) end = bytes.size();
      std::size_t split = pos;
      while (split < end && static_cast<unsigned char>(bytes[split]) < 0x80) ++split;
      Entry& e = entries.emplace_back();
      e.pinyin = std::make_unique<char[]>(split - pos + 1);
      std::memcpy(e.pinyin.get(), bytes.data() + pos, split - pos);
      e.text = std::make_unique<char[]>(end - split + 1);
      std::memcpy(e.text.get(), bytes.data() + split, end - split);
      pos = end + 2;
    }
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ReadAndSplitReference)->Unit(benchmark::kMillisecond);

void Lookup(benchmark::State& state, std::vector<int> keys) {
  if (!TheFixture().ok) {
    state.SkipWithError("no Rime dictionary (rime-data-pinyin-simp)");
    return;
  }
  auto py = std::make_unique<PY>();
  py->Load();
  char out[50];
  py->SetOutput(out, 50);
  for (int k : keys) {
    WvMsg m{0, WvMsgCode::KeyDown, k, 0, 0};
    py->OnKey(m);
  }
  // Backspace and the last letter again: the lookup of the pinyin less its
  // last letter (none for "z") and of the whole pinyin, each iteration.
  for (auto _ : state) {
    WvMsg back{0, WvMsgCode::KeyDown, plat::Key::Backspace, 0, 0};
    py->OnKey(back);
    WvMsg again{0, WvMsgCode::KeyDown, keys.back(), 0, 0};
    py->OnKey(again);
    benchmark::DoNotOptimize(py->MatchCount());
  }
}

void BM_LookupZ(benchmark::State& state) { Lookup(state, {plat::Key::Z}); }
BENCHMARK(BM_LookupZ)->Unit(benchmark::kMicrosecond);

void BM_LookupZuo(benchmark::State& state) { Lookup(state, {plat::Key::Z, plat::Key::U, plat::Key::O}); }
BENCHMARK(BM_LookupZuo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
