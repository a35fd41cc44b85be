/*
 * Builds everything in the constructor of a static object, so the first call to Valley() pays for
 * the setup and later calls return the same result. The steps depend on their order: the game
 * folder is written, then made the game root, and then the pack and the map are opened by paths
 * within it. If the folder, the display or the map fails, the constructor returns early and ok
 * stays false.
 */
#include "BenchFixture.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "world/Map.h"

namespace bench {
namespace {

struct Folder {
  DemoValley valley;

  Folder() {
    char pattern[] = "/tmp/varlo-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return;
    valley.root = std::string(dir) + "/game";
    if (std::system((std::string(VARLO_MKGAME_BIN) + " " + valley.root + " >/dev/null").c_str()) != 0) return;
    SetGameRoot(valley.root);
    DataFile.Open("\\Data\\NetRes.dat");
    plat::CreateMainWindow("bench", 640, 480);
    // A benchmark times the work of a frame, the flip's copy included, and
    // never the wait for the display's refresh.
    plat::headless::HandleDisplayCommand({"refresh", "free"});
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    if (!DDInit(plat::kFormWindow)) return;
    if (!Map.Init() || !Map.Load("valley.map")) return;
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    valley.ok = true;
  }
  ~Folder() {
    // An empty root means mkdtemp failed. Otherwise the parent goes, because root is the "game"
    // folder inside the temporary one.
    if (valley.root.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(valley.root).parent_path(), ec);
  }
};

}  // namespace

const DemoValley& Valley() {
  static Folder folder;
  return folder.valley;
}

}  // namespace bench
