// mkgame FOLDER: writes the demo game folder, generated from code.
#include <cstdio>
#include <string>

#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkgame FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  if (!gamedata::MakeFolder(root)) {
    std::fprintf(stderr, "mkgame: cannot create %s\n", root.c_str());
    return 1;
  }
  using Step = bool (*)(const std::string&);
  static const Step kSteps[] = {
      mkgame::MakeFolders,
      mkgame::MakeTitlePicture,
      mkgame::MakeTitleButtons,
      mkgame::MakeCursor,
      mkgame::MakeFonts,
      mkgame::MakeSounds,
      mkgame::MakeMusic,
      mkgame::MakeVideos,
      mkgame::MakeFigures,
      mkgame::MakeObjects,
      mkgame::MakeMaps,
      mkgame::MakeScripts,
      mkgame::MakeMissiles,
      mkgame::MakeBottomBar,
      mkgame::MakePanelBoards,
      mkgame::MakePanelMenus,
      mkgame::MakeDialogue,
      mkgame::MakeLobbySkin,
      mkgame::MakeLobbyLayouts,
      mkgame::MakePortraits,
      mkgame::MakePinyinTable,
      mkgame::MakeChineseInput,
      mkgame::MakePlayerContent,
      mkgame::MakeDuelScripts,
      mkgame::MakePack,  // keep last: it packs what the steps above wrote
  };
  for (Step step : kSteps) {
    if (!step(root)) return 1;
  }
  return 0;
}
