// The widget trees of the seven lobby screens as their screens build them:
// the files each screen reads, with the class that reads each, and the
// places of the texts each screen draws itself (headings, status lines,
// the kill limit, the results). A Tree initialises its widgets from a game
// folder's layouts and links them under the window; Dress gives it what a
// screen in use shows: rows, a selection, a moved bar, a typed name and a
// portrait. Used by the generated-content tests, headless and in a real
// window.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "frontend/NkButton.h"
#include "frontend/NkEdit.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "frontend/NkScrollBar.h"
#include "frontend/NkWindow.h"

namespace lobbytrees {

enum class Kind { Window, Image, Button, Picture, Edit, ListBox, ScrollBar };

struct WidgetFile {
  const char* file;
  Kind kind;
};

struct Screen {
  const char* folder;
  std::vector<WidgetFile> widgets;  // the window first
  std::vector<WvRect> texts;        // where the screen writes its own texts
};

// A line of the 20-dot font: 10 pixels a byte, 20 high.
inline WvRect TextAt(int x, int y, const char* text) {
  return WvRect{x, y, x + 10 * static_cast<int>(std::strlen(text)), y + 20};
}
inline WvRect Heading(const char* text, int y = 125) {
  return TextAt((640 - 10 * static_cast<int>(std::strlen(text))) / 2, y, text);
}

inline const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = [] {
    const std::vector<WidgetFile> frame = {
        {"Window.ini", Kind::Window}, {"LeftFire.ini", Kind::Image}, {"RightFire.ini", Kind::Image}};
    const auto with = [&](std::vector<WidgetFile> own) {
      std::vector<WidgetFile> all = frame;
      all.insert(all.end(), own.begin(), own.end());
      return all;
    };
    const char* joinMessage = "已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb;
    return std::vector<Screen>{
        {"\\ini\\ui\\SelectConnect",
         with({{"ConnectList.ini", Kind::ListBox}, {"OkBtn.ini", Kind::Button}, {"BackBtn.ini", Kind::Button}}),
         {Heading("选 择 连 接 方 式"_gb), TextAt(113, 372, "请检查相应的网络协议是否正确安装"_gb)}},
        {"\\ini\\ui\\SelectPlayer",
         with({{"IntroHeader.ini", Kind::Picture},
               {"PlayerList.ini", Kind::ListBox},
               {"OkBtn.ini", Kind::Button},
               {"DeleteBtn.ini", Kind::Button},
               {"BackBtn.ini", Kind::Button}}),
         {Heading("选 择 角 色"_gb)}},
        {"\\ini\\ui\\CreatePlayer",
         with({{"IntroHeader.ini", Kind::Picture},
               {"CharactorList.ini", Kind::ListBox},
               {"OkBtn.ini", Kind::Button},
               {"BackBtn.ini", Kind::Button},
               {"PlayerName.ini", Kind::Edit}}),
         {Heading("创 建 角 色"_gb, 110)}},
        {"\\ini\\ui\\SelectSession",
         with({{"SessionInfo.ini", Kind::Image},
               {"SessionList.ini", Kind::ListBox},
               {"OkBtn.ini", Kind::Button},
               {"RefreshBtn.ini", Kind::Button},
               {"BackBtn.ini", Kind::Button}}),
         {Heading("创 建 或 选 择 游 戏"_gb), TextAt(85, 366, joinMessage)}},
        {"\\ini\\ui\\SelectMap",
         with({{"MapList.ini", Kind::ListBox}, {"OkBtn.ini", Kind::Button}, {"BackBtn.ini", Kind::Button}}),
         {Heading("选 择 地 图"_gb)}},
        {"\\ini\\ui\\SelectMode",
         with({{"ModeList.ini", Kind::ListBox},
               {"ScrollBar.ini", Kind::ScrollBar},
               {"OkBtn.ini", Kind::Button},
               {"BackBtn.ini", Kind::Button}}),
         {Heading("选 择 游 戏 模 式"_gb), Heading("游戏结束上限为: 100 人"_gb, 330)}},
        {"\\ini\\ui\\SessionEnd", with({{"OkBtn.ini", Kind::Button}}), {WvRect{100, 150, 540, 370}}},
    };
  }();
  return screens;
}

inline std::unique_ptr<NkWindow> Make(Kind kind) {
  switch (kind) {
    case Kind::Window: return std::make_unique<NkWindow>();
    case Kind::Image: return std::make_unique<NkImage>();
    case Kind::Button: return std::make_unique<NkButton>();
    case Kind::Picture: return std::make_unique<NkPicture>();
    case Kind::Edit: return std::make_unique<NkEdit>();
    case Kind::ListBox: return std::make_unique<NkListBox>();
    case Kind::ScrollBar: return std::make_unique<NkScrollBar>();
  }
  return nullptr;
}

// One screen's widgets, initialised in the screen's folder and linked
// under the window in the screen's order.
class Tree {
 public:
  explicit Tree(const Screen& screen) : screen_(screen) {
    SetDataDir(screen.folder);
    for (const WidgetFile& f : screen.widgets) {
      widgets_.push_back(Make(f.kind));
      inits_.push_back(widgets_.back()->Init(f.file));
      if (widgets_.size() > 1) widgets_.front()->AddChild(widgets_.back().get());
    }
    SetDataDir("");
  }

  const Screen& screen() const { return screen_; }
  NkWindow& Head() { return *widgets_.front(); }
  std::size_t Count() const { return widgets_.size(); }
  NkWindow& At(std::size_t i) { return *widgets_[i]; }
  const WidgetFile& File(std::size_t i) const { return screen_.widgets[i]; }
  bool Inited(std::size_t i) const { return inits_[i] == 1; }

  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (auto& w : widgets_) {
      if (T* t = dynamic_cast<T*>(w.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* Find(const char* file) {
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
      if (std::strcmp(screen_.widgets[i].file, file) == 0) return dynamic_cast<T*>(widgets_[i].get());
    }
    return nullptr;
  }

  void Layout() {
    const NkPoint origin{0, 0};
    Head().Layout(&origin);
  }
  // A frame's messages as the screen hands them on: in, then whatever the
  // widgets post on the way.
  void Deliver(const WvMsg& in) {
    MessageQueue.Post(in.sender, in.code, in.p1, in.p2, in.p3);
    WvMsg m;
    for (int guard = 0; guard < 200 && MessageQueue.Get(m); ++guard) Head().HandleMessage(&m);
  }
  void Click(int x, int y) {
    Deliver(WvMsg{0, WvMsgCode::LButtonDown, x, y, 0});
    Deliver(WvMsg{0, WvMsgCode::LButtonUp, x, y, 0});
    Layout();
  }

 private:
  const Screen& screen_;
  std::vector<std::unique_ptr<NkWindow>> widgets_;
  std::vector<int> inits_;
};

// What a screen in use shows: twelve rows in every list, moved on by a
// click on the bar below its slider, the second row shown selected by a
// click, the kill-limit bar moved on by its right arrow, a name typed, the
// portrait (the screens issue makes the real ones; "portrait.mpc" in the
// system folder `portraitDir` stands in while the game folder has none;
// none when it is empty).
inline void Dress(Tree& tree, const std::string& portraitDir) {
  tree.Layout();
  for (NkListBox* list : tree.All<NkListBox>()) {
    list->Rows().Clear();
    for (int i = 1; i <= 12; ++i) list->AddString(std::string("第 "_gb) + std::to_string(i) + " 行"_gb);
    const WvRect& slider = list->ScrollBar().SlideBtn().Rect();
    tree.Click(slider.left + 4, slider.bottom + 4);
    const WvRect& r = list->Rect();
    tree.Click(r.left + list->ListLeft() + 5, r.top + list->ListTop() + list->ItemHeight() + 5);
  }
  if (NkScrollBar* bar = tree.Find<NkScrollBar>("ScrollBar.ini")) {
    const WvRect& right = bar->DownBtn().Rect();
    for (int i = 0; i < 20; ++i) tree.Click(right.left + 4, right.top + 4);
  }
  for (NkEdit* edit : tree.All<NkEdit>()) edit->AppendText("中文"_gb);
  if (!portraitDir.empty()) {
    SetDataDir(portraitDir);
    for (NkPicture* picture : tree.All<NkPicture>()) {
      if (!picture->Image()) picture->SetImage("portrait.mpc");
    }
    SetDataDir("");
  }
  tree.Layout();
}

}  // namespace lobbytrees
