// The lobby road for the real-window tests, placed from a game folder's
// layouts (its pack or its disk):
//
//   lobbyroad GAME refs DIR   a headless script (manual clock) that walks the
//                             road and writes DIR/<screen>.bmp as each screen
//                             comes, and DIR/game.bmp in the game
//   lobbyroad GAME road DIR   the same without the game's picture and the
//                             quit: it ends with the wait for the game, and
//                             lines added after it count from its first frame
//   lobbyroad GAME walk       the same road as steps for a real window, one a
//                             line: "expect SCREEN" (then "mask X0 Y0 X1 Y1"
//                             lines: what may differ from the reference:
//                             fires, the selected rows, the caret, the
//                             cursor), "click X Y", "key KEYSYM", "game"
//   lobbyroad GAME onestart MAP   leaves the map of GAME its first start
//                             only, so that the host begins there
//
// Clicks are in frame pixels; the real window moves the cursor by relative
// motion, twice the motion in full screen.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"

namespace {

struct Road {
  std::string game;
  e2e::LobbyScript headless;
  std::vector<std::string> walk;
  int cursorX = 0, cursorY = 0;
  std::string dir;

  explicit Road(const std::string& g) : game(g), headless(g) {}

  e2e::LobbyScript::Place Widget(const std::string& folder, const std::string& file) {
    return headless.WidgetPlace(folder, file);
  }
  void Mask(int x0, int y0, int x1, int y1) {
    walk.push_back("mask " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                   std::to_string(y1));
  }
  void MaskWidget(const std::string& folder, const std::string& file) {
    const auto p = Widget(folder, file);
    if (p.width > 0) Mask(p.left, p.top, p.left + p.width, p.top + p.height);
  }
  void MaskRow(const std::string& folder, const std::string& list, int row) {
    const auto p = headless.RowPlace(folder, list, row);
    Mask(p.left, p.top, p.left + p.width, p.top + p.height);
  }
  // A screen has come: the headless shot, and the real window's check.
  void Expect(const std::string& name, const std::string& folder) {
    headless.Pause(3).Command("screenshot " + dir + "/" + name + ".bmp");
    walk.push_back("expect " + name);
    if (!folder.empty()) {
      MaskWidget(folder, "LeftFire.ini");
      MaskWidget(folder, "RightFire.ini");
    }
    Mask(cursorX, cursorY, cursorX + 16, cursorY + 24);
  }
  void Click(int x, int y) {
    x &= ~1;
    y &= ~1;
    headless.Click(x, y);
    walk.push_back("click " + std::to_string(x) + " " + std::to_string(y));
    cursorX = x;
    cursorY = y;
  }
  void ClickWidget(const std::string& folder, const std::string& file) {
    const auto p = Widget(folder, file);
    Click(p.left + p.width / 2, p.top + p.height / 2);
  }
  void ClickRow(const std::string& folder, const std::string& list, int row) {
    const auto p = headless.RowPlace(folder, list, row);
    Click(p.left + 20, p.top + p.height / 2);
  }
  void Key(int code, const char* keysym) {
    headless.Key(code);
    walk.push_back(std::string("key ") + keysym);
  }
};

void Build(Road& r) {
  const std::string title = "\\ini\\ui\\title", connect = "\\ini\\ui\\SelectConnect", player = "\\ini\\ui\\SelectPlayer",
                    create = "\\ini\\ui\\CreatePlayer", session = "\\ini\\ui\\SelectSession",
                    map = "\\ini\\ui\\SelectMap", mode = "\\ini\\ui\\SelectMode";
  r.headless.Raw("0 instance lobby-walk-headless\n0 clock manual 10\n").At(1).WaitState(2);
  r.Expect("title", "");
  r.ClickWidget(title, "InitBtn.ini");
  r.headless.WaitState(4);
  r.Expect("connect", connect);
  r.MaskRow(connect, "ConnectList.ini", 0);
  r.ClickRow(connect, "ConnectList.ini", 0);
  r.ClickWidget(connect, "OkBtn.ini");
  r.headless.WaitState(5);
  r.Expect("player", player);
  r.MaskRow(player, "PlayerList.ini", 0);
  r.ClickRow(player, "PlayerList.ini", 0);
  r.ClickWidget(player, "OkBtn.ini");
  r.headless.WaitState(6);
  r.Expect("create", create);
  r.MaskRow(create, "CharactorList.ini", 0);
  // The caret blinks after the name field's text, 8 pixels a byte of it:
  // "请输入姓名 : " and the field's own "DONDON" at first.
  const auto field = r.Widget(create, "PlayerName.ini");
  const int textX = field.left + r.headless.LayoutKey(create, "PlayerName.ini", "TextLeft");
  const int textY = field.top + r.headless.LayoutKey(create, "PlayerName.ini", "TextTop");
  const auto caret = [&](int bytes) { r.Mask(textX + 8 * bytes, textY, textX + 8 * bytes + 4, textY + 16); };
  caret(13 + 6);
  for (int i = 0; i < 8; ++i) r.Key(14, "BackSpace");
  for (const auto& [code, keysym] : {std::pair{17, "w"}, {24, "o"}, {38, "l"}, {33, "f"}}) r.Key(code, keysym);
  r.ClickRow(create, "CharactorList.ini", 2);
  // The typed name and the new class's portrait, before OK.
  r.headless.Pause(6).Command("screenshot " + r.dir + "/created.bmp");
  r.walk.push_back("expect created");
  r.MaskWidget(create, "LeftFire.ini");
  r.MaskWidget(create, "RightFire.ini");
  r.MaskRow(create, "CharactorList.ini", 2);
  r.Mask(r.cursorX, r.cursorY, r.cursorX + 16, r.cursorY + 24);
  caret(13 + 4);  // after "wolf"
  r.ClickWidget(create, "OkBtn.ini");
  r.headless.WaitState(7);
  r.Expect("session", session);
  r.MaskRow(session, "SessionList.ini", 0);
  r.ClickRow(session, "SessionList.ini", 0);
  r.ClickWidget(session, "OkBtn.ini");
  r.headless.WaitState(8);
  r.Expect("map", map);
  r.MaskRow(map, "MapList.ini", 0);
  r.ClickRow(map, "MapList.ini", 0);
  r.ClickWidget(map, "OkBtn.ini");
  r.headless.WaitState(9);
  r.Expect("mode", mode);
  r.MaskRow(mode, "ModeList.ini", 0);
  r.ClickRow(mode, "ModeList.ini", 1);
  const auto bar = r.Widget(mode, "ScrollBar.ini"), right = r.Widget(mode, "BarRight.ini");
  for (int i = 0; i < 5; ++i) r.Click(bar.left + right.left + right.width / 2, bar.top + right.top + right.height / 2);
  r.headless.Pause(6).Command("screenshot " + r.dir + "/limit.bmp");
  r.walk.push_back("expect limit");
  r.MaskWidget(mode, "LeftFire.ini");
  r.MaskWidget(mode, "RightFire.ini");
  r.MaskRow(mode, "ModeList.ini", 1);
  r.Mask(r.cursorX, r.cursorY, r.cursorX + 16, r.cursorY + 24);
  r.ClickWidget(mode, "OkBtn.ini");
  r.headless.Command("mouse move -4000 -4000").WaitState(1);
  r.walk.push_back("game");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lobbyroad GAME refs|road DIR | lobbyroad GAME walk | lobbyroad GAME onestart MAP\n");
    return 2;
  }
  // The map of the game folder with its first start as its only one.
  if (std::string(argv[2]) == "onestart") return argc == 4 && e2e::OnlyFirstStart(argv[1], argv[3]) ? 0 : 1;
  Road road(argv[1]);
  const std::string what = argv[2];
  if ((what == "refs" || what == "road") && argc == 4) road.dir = argv[3];
  else if (what != "walk") return 2;
  Build(road);
  if (what == "refs") road.headless.At(30).Command("screenshot " + road.dir + "/game.bmp").Command("quit");
  if (what != "walk") {
    std::fputs(road.headless.Text().c_str(), stdout);
  } else {
    for (const std::string& l : road.walk) std::printf("%s\n", l.c_str());
  }
  return 0;
}
