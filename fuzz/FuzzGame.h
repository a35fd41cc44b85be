// What the file-reading fuzz targets share: a small display locked for
// drawing, and a game folder (in memory when the system has /dev/shm) into
// which each input is written as a file, to be read by the program's own
// loaders through the resource pack's disk path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "platform/Platform.h"

namespace fuzzgame {

constexpr int kW = 96, kH = 64;

struct Game {
  std::string root;
  Game() {
    std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/varlo-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) root = pattern;
    std::error_code ec;
    std::filesystem::create_directory(root + "/font", ec);
    SetGameRoot(root);
    plat::CreateMainWindow("fuzz", kW, kH);
    DDSetDisplayConfig(kDDModeFullScreen, kW, kH);
    DDInit(plat::kFormWindow);
    DDSetClipRect(WvRect{0, 0, kW, kH});
    DDLockBackBuf();
  }
  ~Game() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  // Writes a file directly below the game folder.
  void Write(const std::string& file, const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(root + "/" + file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};

inline Game& TheGame() {
  static Game game;
  return game;
}

// Results a target asks for only to run the code behind them (summing them
// could overflow).
template <typename... T>
void Ignore(const T&... values) {
  ((void)values, ...);
}

// Positions around the edges of the small screen, and far outside.
inline constexpr int kPositions[][2] = {{0, 0}, {-7, -5}, {40, 30}, {90, 60}, {-100000, 20}, {2147483000, -2147483000}};

}  // namespace fuzzgame
