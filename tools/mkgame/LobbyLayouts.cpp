// The layouts of the seven lobby screens, "\ini\ui\SelectConnect" to
// "\ini\ui\SessionEnd": every widget file each screen reads, with its Kind,
// place and images from the lobby skin. Every screen has the window and
// the two fires; the lists carry their bars (ListBar.ini with ListUp.ini,
// ListDown.ini and ListSlide.ini); the mode screen's kill limit has its own
// horizontal bar, ScrollBar.ini. Rows' areas leave out their bar, and no
// widget covers the heading plaque, the status band or a screen's texts.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/Gb2312.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "mkgame/Generators.h"
#include "mkgame/LobbyLook.h"

namespace mkgame {
namespace {

using namespace lobbylook;

std::string Skin(const char* file) { return std::string(kSkinFolder) + file; }

gamedata::IniText Widget(const char* kind, const char* name, int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Kind", kind);
  if (name) ini.Key("Name", name);
  ini.Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

class Folder {
 public:
  explicit Folder(std::string path) : path_(std::move(path)) {}

  void Add(const std::string& file, const gamedata::IniText& ini) { files_.emplace_back(file, ini.Text()); }

  // The window and the two fires of every lobby screen.
  void AddFrame() {
    Add("Window.ini", Widget("Window", "Window", 0, 0, kScreenW, kScreenH).Key("Image", Skin("window.mpc")));
    Add("LeftFire.ini", Widget("Image", "LeftFire", kLeftFireX, kFireTop, kFireW, kFireH)
                            .Key("Image", Skin("fireleft.mpc")));
    Add("RightFire.ini", Widget("Image", "RightFire", kRightFireX, kFireTop, kFireW, kFireH)
                             .Key("Image", Skin("fireright.mpc")));
  }

  void AddButton(const char* file, const std::string& caption, int left) {
    Add(file, Widget("Button", nullptr, left, kButtonTop, kButtonW, kButtonH)
                  .Key("Caption", caption)
                  .Key("Color", 0xFEF2C4)
                  .Key("Image", Skin("button.mpc")));
  }

  // A list with its vertical bar; `small` holds four rows, else eight.
  void AddList(const char* file, const char* name, int left, int top, bool small) {
    const int height = small ? kSmallListH : kListH, barLong = small ? kSmallBarLong : kBarLong;
    const int rowsTop = small ? kSmallRowsTop : kRowsTop, rowsHeight = small ? kSmallRowsHeight : kRowsHeight;
    Add(file, Widget("ListBox", name, left, top, kListW, height)
                  .Key("ItemHeight", kItemHeight)
                  .Key("ListLeft", kRowsLeft)
                  .Key("ListTop", rowsTop)
                  .Key("ListWidth", kRowsWidth)
                  .Key("ListHeight", rowsHeight)
                  .Key("Image", Skin(small ? "listsmall.mpc" : "list.mpc"))
                  .Key("ScrollBar", "ListBar.ini"));
    Add("ListBar.ini", Widget("ScrollBar", "ListBar", kBarLeft, kBarTop, kBarThick, barLong)
                           .Key("Image", Skin(small ? "vtracksmall.mpc" : "vtrack.mpc"))
                           .Key("Style", 1)
                           .Key("Min", 0)
                           .Key("Max", 0)
                           .Key("Position", 0)
                           .Key("PageSize", rowsHeight / kItemHeight)
                           .Key("UpBtn", "ListUp.ini")
                           .Key("DownBtn", "ListDown.ini")
                           .Key("SlideBtn", "ListSlide.ini"));
    Add("ListUp.ini", Widget("Button", nullptr, 0, 0, kBarThick, kBarThick).Key("Image", Skin("arrowup.mpc")));
    Add("ListDown.ini", Widget("Button", nullptr, 0, barLong - kBarThick, kBarThick, kBarThick)
                            .Key("Image", Skin("arrowdown.mpc")));
    Add("ListSlide.ini", Widget("Button", nullptr, 0, kBarThick, kBarThick, kSliderLong)
                             .Key("Image", Skin("vslider.mpc")));
  }

  // The portrait in its frame; the screens change the picture.
  void AddPortrait(int left, int top) {
    const int inner = 2 * kPortraitInset;
    Add("IntroHeader.ini", Widget("Picture", "IntroHeader", left, top, kPortraitFrameW, kPortraitFrameH)
                               .Key("ImgLeft", kPortraitInset)
                               .Key("ImgTop", kPortraitInset)
                               .Key("ImgWidth", kPortraitFrameW - inner)
                               .Key("ImgHeight", kPortraitFrameH - inner)
                               .Key("Image", "\\mpc\\ui\\Common\\IntroHeader0.mpc")
                               .Key("Frame", Skin("portrait.mpc")));
  }

  bool Write(const std::string& root) const {
    for (const auto& [file, text] : files_) {
      if (!gamedata::WriteFile(root, path_ + "\\" + file, text)) {
        std::fprintf(stderr, "mkgame: cannot write %s\\%s\n", path_.c_str(), file.c_str());
        return false;
      }
    }
    return true;
  }

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::string>> files_;
};

// Buttons along the bottom: two or three, centred.
constexpr int kTwoLeft = 200, kTwoRight = 344;
constexpr int kThreeLeft = 128, kThreeMiddle = 272, kThreeRight = 416;
// A list in the middle of the screen, under the heading plaque.
constexpr int kMiddleListX = (kScreenW - kListW) / 2, kListY = 165;

}  // namespace

bool MakeLobbyLayouts(const std::string& root) {
  const std::string ok = "确定"_gb, back = "返回"_gb;
  std::vector<Folder> folders;

  Folder connect("\\ini\\ui\\SelectConnect");
  connect.AddFrame();
  connect.AddList("ConnectList.ini", "ConnectList", kMiddleListX, kListY, false);
  connect.AddButton("OkBtn.ini", ok, kTwoLeft);
  connect.AddButton("BackBtn.ini", back, kTwoRight);
  folders.push_back(std::move(connect));

  Folder player("\\ini\\ui\\SelectPlayer");
  player.AddFrame();
  player.AddPortrait(70, 170);
  player.AddList("PlayerList.ini", "PlayerList", 240, kListY, false);
  player.AddButton("OkBtn.ini", ok, kThreeLeft);
  player.AddButton("DeleteBtn.ini", "删除"_gb, kThreeMiddle);
  player.AddButton("BackBtn.ini", back, kThreeRight);
  folders.push_back(std::move(player));

  // The creation screen keeps everything above the pinyin box, which opens
  // at (75, 285) under the name field.
  Folder create("\\ini\\ui\\CreatePlayer");
  create.AddFrame();
  create.AddPortrait(90, 156);
  create.AddList("CharactorList.ini", "CharactorList", 250, 156, true);
  create.Add("PlayerName.ini", Widget("Edit", "PlayerName", 250, 258, kNameFieldW, kNameFieldH)
                                   .Key("TextLeft", 8)
                                   .Key("TextTop", 5)
                                   .Key("TextWidth", kNameFieldW - 16)
                                   .Key("TextHeight", 16)
                                   .Key("Image", Skin("namefield.mpc"))
                                   .Key("CursorImage", Skin("caret.mpc")));
  create.AddButton("OkBtn.ini", ok, kTwoLeft);
  create.AddButton("BackBtn.ini", back, kTwoRight);
  folders.push_back(std::move(create));

  // The session details are written inside SessionInfo, 20 pixels in.
  Folder session("\\ini\\ui\\SelectSession");
  session.AddFrame();
  session.Add("SessionInfo.ini", Widget("Image", "SessionInfo", 322, 160, kSessionInfoW, kSessionInfoH)
                                     .Key("Image", Skin("sessioninfo.mpc")));
  session.AddList("SessionList.ini", "SessionList", 20, kListY, false);
  session.AddButton("OkBtn.ini", ok, kThreeLeft);
  session.AddButton("RefreshBtn.ini", "刷新"_gb, kThreeMiddle);
  session.AddButton("BackBtn.ini", back, kThreeRight);
  folders.push_back(std::move(session));

  Folder map("\\ini\\ui\\SelectMap");
  map.AddFrame();
  map.AddList("MapList.ini", "MapList", kMiddleListX, kListY, false);
  map.AddButton("OkBtn.ini", ok, kTwoLeft);
  map.AddButton("BackBtn.ini", back, kTwoRight);
  folders.push_back(std::move(map));

  // The kill limit is its bar's Position + 15: 15 to 100. Its text stands
  // at y 330, under the bar.
  Folder mode("\\ini\\ui\\SelectMode");
  mode.AddFrame();
  mode.AddList("ModeList.ini", "ModeList", kMiddleListX, kListY, true);
  mode.Add("ScrollBar.ini", Widget("ScrollBar", "ScrollBar", kMiddleListX, 290, kHBarLong, kBarThick)
                                .Key("Image", Skin("htrack.mpc"))
                                .Key("Style", 0)
                                .Key("Min", 0)
                                .Key("Max", 85)
                                .Key("Position", 0)
                                .Key("PageSize", 5)
                                .Key("UpBtn", "BarLeft.ini")
                                .Key("DownBtn", "BarRight.ini")
                                .Key("SlideBtn", "BarSlide.ini"));
  mode.Add("BarLeft.ini", Widget("Button", nullptr, 0, 0, kBarThick, kBarThick).Key("Image", Skin("arrowleft.mpc")));
  mode.Add("BarRight.ini", Widget("Button", nullptr, kHBarLong - kBarThick, 0, kBarThick, kBarThick)
                               .Key("Image", Skin("arrowright.mpc")));
  mode.Add("BarSlide.ini", Widget("Button", nullptr, kBarThick, 0, kSliderLong, kBarThick)
                               .Key("Image", Skin("hslider.mpc")));
  mode.AddButton("OkBtn.ini", ok, kTwoLeft);
  mode.AddButton("BackBtn.ini", back, kTwoRight);
  folders.push_back(std::move(mode));

  // The results fill (100, 150) to (540, 370); OK goes under them.
  Folder end("\\ini\\ui\\SessionEnd");
  end.AddFrame();
  end.AddButton("OkBtn.ini", ok, kThreeMiddle);
  folders.push_back(std::move(end));

  for (const Folder& f : folders) {
    if (!f.Write(root)) return false;
  }
  return true;
}

}  // namespace mkgame
