// What a start of the headless game costs, in a copy of the demo folder that
// quits at its fifth frame (the logo): its peak resident memory with the
// demo's pack, and with the 16-dot font's entry claiming 4 GB (its block
// table made to fit the pack, 65536 blocks of a byte each), which the start
// must refuse without holding the claim; the ratio of the two. And the
// resource pack's open, which lays the directory's entries side by side,
// against the normal start's wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/DataFile.h"
#include "engine/Files.h"

extern char** environ;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Folders {
  std::string root, normal, claim;
  Folders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varlo-startbench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    normal = root + "/normal";
    claim = root + "/claim";
    for (const std::string& to : {normal, claim}) {
      std::filesystem::copy(VARLO_DEMO_DIR, to, std::filesystem::copy_options::recursive);
    }
    std::ofstream(root + "/script.txt") << "0 instance bench-start\n5 quit\n";
    // The 16-dot font's entry claims 4 GB over blocks of one byte each.
    SetGameRoot(claim);
    SetDataDir("");
    TDataFile pack;
    const int index = pack.Open("\\Data\\NetRes.dat") ? pack.FindIndex("\\font\\HZK16.FNT") : -1;
    std::uint32_t hash = 0, offset = 0, size = 0;
    if (index < 0 || !pack.Entry(index, hash, offset, size)) std::abort();
    pack.Close();
    SetGameRoot("");
    std::string bytes = ReadAll(claim + "/Data/NetRes.dat");
    if (offset + 3 * 65536 > bytes.size()) std::abort();
    // The pack's head is 4 bytes, then 12 a directory entry: hash, offset,
    // size.
    const std::size_t sizeAt = 4 + 12 * static_cast<std::size_t>(index) + 8;
    for (std::size_t i = 0; i < 4; ++i) bytes[sizeAt + i] = '\xFF';
    for (std::uint32_t k = 0; k < 65536; ++k) bytes[offset + 2 * k] = 1, bytes[offset + 2 * k + 1] = 0;
    std::ofstream(claim + "/Data/NetRes.dat", std::ios::binary | std::ios::trunc) << bytes;
  }
  ~Folders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

const Folders& TheFolders() {
  static const Folders folders;
  return folders;
}

// Runs the headless game's start in `folder`: its peak resident memory in
// KB, its wall time in seconds, its exit status.
struct Run {
  long peakKb = 0;
  double seconds = 0;
  int status = -1;
};

Run Start(const std::string& folder) {
  Run run;
  std::string bin = VARLO_HEADLESS_BIN;
  std::string flag = "--script";
  std::string script = TheFolders().root + "/script.txt";
  char* argv[] = {bin.data(), flag.data(), script.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) std::abort();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The two starts side by side, each iteration; the counters are the last
// iteration's.
void BM_StartPeakMemory(benchmark::State& state) {
  const Folders& f = TheFolders();
  Run normal, claim;
  for (auto _ : state) {
    normal = Start(f.normal);
    claim = Start(f.claim);
    if (normal.status != 0 || claim.status != 1) state.SkipWithError("a start did not end as it should");
  }
  state.counters["normal_MB"] = static_cast<double>(normal.peakKb) / 1024;
  state.counters["claim4GB_MB"] = static_cast<double>(claim.peakKb) / 1024;
  state.counters["claim_vs_normal"] = static_cast<double>(claim.peakKb) / static_cast<double>(normal.peakKb);
}
BENCHMARK(BM_StartPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pack's open (its directory read and its entries laid side by side)
// against a normal start's wall time, measured in the same run.
void BM_DemoPackOpen(benchmark::State& state) {
  const Folders& f = TheFolders();
  const double start = Start(f.normal).seconds;
  SetGameRoot(f.normal);
  double total = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    TDataFile pack;
    if (!pack.Open("\\Data\\NetRes.dat") || !pack.LayoutFault().empty()) state.SkipWithError("the demo pack");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  SetGameRoot("");
  state.counters["share_of_start"] = total / static_cast<double>(state.iterations()) / start;
}
BENCHMARK(BM_DemoPackOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
