// The lobby widgets' common frame: Init of every class against its "Kind"
// word and its files, the keys' defaults and field widths, the tree's
// draw, message and layout orders, hidden widgets, HitTest's edges and the
// links that would close a loop.
#include "frontend/NkWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "frontend/LobbyFixture.h"
#include "frontend/NkButton.h"
#include "frontend/NkEdit.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "frontend/NkScrollBar.h"

namespace {

using lobbytest::Keys;
using lobbytest::Msg;

struct ClassCase {
  const char* className;
  const char* kind;
  std::uint8_t code;
  std::function<std::unique_ptr<NkWindow>()> make;
};

const ClassCase kClasses[] = {
    {"NkWindow", "Window", NkKind::Window, [] { return std::make_unique<NkWindow>(); }},
    {"NkImage", "Image", NkKind::Image, [] { return std::make_unique<NkImage>(); }},
    {"NkButton", "Button", NkKind::Button, [] { return std::make_unique<NkButton>(); }},
    {"NkListBox", "ListBox", NkKind::ListBox, [] { return std::make_unique<NkListBox>(); }},
    {"NkScrollBar", "ScrollBar", NkKind::ScrollBar, [] { return std::make_unique<NkScrollBar>(); }},
    {"NkPicture", "Picture", NkKind::Picture, [] { return std::make_unique<NkPicture>(); }},
    {"NkEdit", "Edit", NkKind::Edit, [] { return std::make_unique<NkEdit>(); }},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

class NkInitTest : public lobbytest::LobbyTest {
 protected:
  // A scroll bar file and the three button files it names.
  void WriteBar(const std::string& name, int style, int min, int max, int position, int page) {
    WriteLayout("up.ini", {{"Kind", "Button"}, {"Left", "0"}, {"Top", "0"}, {"Width", "16"}, {"Height", "16"}});
    WriteLayout("down.ini", {{"Kind", "Button"}, {"Left", style == 0 ? "200" : "0"}, {"Top", style == 0 ? "0" : "100"},
                             {"Width", "16"}, {"Height", "16"}});
    WriteLayout("slide.ini", {{"Kind", "Button"}, {"Left", style == 0 ? "16" : "0"}, {"Top", style == 0 ? "0" : "16"},
                              {"Width", "24"}, {"Height", "20"}});
    WriteLayout(name, {{"Kind", "ScrollBar"},
                       {"Style", std::to_string(style)},
                       {"Min", std::to_string(min)},
                       {"Max", std::to_string(max)},
                       {"Position", std::to_string(position)},
                       {"PageSize", std::to_string(page)},
                       {"UpBtn", "up.ini"},
                       {"DownBtn", "down.ini"},
                       {"SlideBtn", "slide.ini"}});
  }
};

TEST_F(NkInitTest, EveryClassChecksItsFileAndItsKindWord) {
  WriteBar("bar.ini", 1, 0, 10, 0, 4);
  struct FileCase {
    const char* what;
    bool exists;
    std::function<std::string(const ClassCase&)> kind;  // empty: no Kind key
    bool ok;
    const char* error;
  };
  const FileCase files[] = {
      {"its own word", true, [](const ClassCase& c) { return std::string(c.kind); }, true, ""},
      {"its word in lower case", true, [](const ClassCase& c) { return Lower(c.kind); }, false, "Kind Error"},
      {"its word with a space after it", true, [](const ClassCase& c) { return std::string(c.kind) + " "; }, false,
       "Kind Error"},
      {"another class's word", true,
       [](const ClassCase& c) { return std::string(c.code == NkKind::Window ? "Button" : "Window"); }, false,
       "Kind Error"},
      {"no Kind key", true, nullptr, false, "Kind Error"},
      {"no file", false, nullptr, false, "Open Error"},
  };
  for (const ClassCase& c : kClasses) {
    for (const FileCase& f : files) {
      SCOPED_TRACE(std::string(c.className) + ", " + f.what);
      Keys keys;
      if (f.kind) keys.push_back({"Kind", f.kind(c)});
      keys.insert(keys.end(), {{"Name", "Nm"}, {"Left", "11"}, {"Top", "12"}, {"Width", "130"}, {"Height", "140"},
                               {"Caption", "Cap"}, {"ScrollBar", "bar.ini"}, {"UpBtn", "up.ini"},
                               {"DownBtn", "down.ini"}, {"SlideBtn", "slide.ini"}});
      const std::string file = f.exists ? "w.ini" : "missing.ini";
      if (f.exists) WriteLayout(file, keys);
      std::unique_ptr<NkWindow> w = c.make();
      w->SetPlace(7, 9);  // what a failed Init must keep
      DebugLogClear();
      EXPECT_EQ(w->Init(file), f.ok ? 1 : 0);
      EXPECT_EQ(w->IsVisible(), f.ok);
      if (f.ok) {
        EXPECT_EQ(w->Kind(), c.code);
        EXPECT_EQ(w->Left(), 11);
        EXPECT_EQ(w->Top(), 12);
        EXPECT_EQ(w->Width(), 130);
        EXPECT_EQ(w->Height(), 140);
        EXPECT_EQ(DebugLogText(), "");
      } else {
        EXPECT_EQ(w->Kind(), NkKind::Window);
        EXPECT_EQ(w->Left(), 7);
        EXPECT_EQ(w->Top(), 9);
        EXPECT_EQ(w->Width(), 0);
        EXPECT_EQ(DebugLogText(), std::string(c.className) + "::Init(" + file + ") " + f.error + "\r\n");
      }
      lobbytest::EmptyLibraries();
    }
  }
}

TEST_F(NkInitTest, SubWidgetsThatFailLogTheirOwnLinesAndStayHidden) {
  WriteLayout("list.ini", {{"Kind", "ListBox"}, {"ScrollBar", "nobar.ini"}});
  NkListBox list;
  EXPECT_EQ(list.Init("list.ini"), 1);
  EXPECT_EQ(DebugLogText(), "NkScrollBar::Init(nobar.ini) Open Error\r\n");
  EXPECT_TRUE(list.IsVisible());
  EXPECT_FALSE(list.ScrollBar().IsVisible());
  EXPECT_EQ(list.FirstChild(), &list.ScrollBar());  // linked all the same

  DebugLogClear();
  WriteLayout("bar.ini", {{"Kind", "ScrollBar"}, {"UpBtn", "up.ini"}, {"SlideBtn", "slide.ini"}});
  WriteLayout("slide.ini", {{"Kind", "button"}});
  NkScrollBar bar;
  EXPECT_EQ(bar.Init("bar.ini"), 1);
  EXPECT_EQ(DebugLogText(),
            "NkButton::Init(up.ini) Open Error\r\nNkButton::Init() Open Error\r\nNkButton::Init(slide.ini) Kind "
            "Error\r\n");
  // Up, down and slider are added in this order: the slider heads the chain.
  EXPECT_EQ(bar.FirstChild(), &bar.SlideBtn());
  EXPECT_EQ(bar.SlideBtn().Next(), &bar.DownBtn());
  EXPECT_EQ(bar.DownBtn().Next(), &bar.UpBtn());
  EXPECT_EQ(bar.UpBtn().Next(), nullptr);
}

TEST_F(NkInitTest, KeysHaveTheirDefaultsAndTextsAreCutToTheirFields) {
  const std::string name40(40, 'N'), caption20(20, 'C');
  const std::string chinese = "一二三四五六七八九十一二三四五六"_gb;  // 32 bytes
  WriteLayout("list.ini", {{"Kind", "ListBox"}, {"Name", name40}, {"Width", "200"}, {"Height", "120"}});
  WriteLayout("edit.ini", {{"Kind", "Edit"}, {"Name", chinese}, {"Width", "240"}, {"Height", "24"}});
  WriteLayout("button.ini", {{"Kind", "Button"}, {"Caption", caption20}, {"Name", "ignored"}});
  WriteLayout("zero.ini", {{"Kind", "ListBox"}, {"ItemHeight", "16"}, {"ListWidth", "0"}, {"ListHeight", "0"},
                           {"Width", "200"}, {"Height", "120"}});
  NkListBox list, zero;
  NkEdit edit;
  NkButton button;
  ASSERT_EQ(list.Init("list.ini"), 1);
  ASSERT_EQ(zero.Init("zero.ini"), 1);
  ASSERT_EQ(edit.Init("edit.ini"), 1);
  ASSERT_EQ(button.Init("button.ini"), 1);
  EXPECT_EQ(list.ItemHeight(), 20);
  EXPECT_EQ(list.ListWidth(), 200);
  EXPECT_EQ(list.ListHeight(), 120);
  EXPECT_EQ(list.ListLeft(), 0);
  EXPECT_EQ(list.Selected(), 0);
  EXPECT_EQ(list.TopIndex(), 0);
  EXPECT_EQ(list.TextColour(), DDRGB16(128, 128, 128));
  EXPECT_EQ(zero.ItemHeight(), 16);
  EXPECT_EQ(zero.ListWidth(), 0);
  EXPECT_EQ(zero.ListHeight(), 0);
  EXPECT_EQ(edit.TextWidth(), 240);
  EXPECT_EQ(edit.TextHeight(), 24);
  EXPECT_EQ(edit.TextColour(), DDRGB16(64, 64, 255));
  EXPECT_EQ(std::string(list.Name()), name40.substr(0, 31));
  EXPECT_EQ(std::string(edit.Name()), chinese.substr(0, 31));
  EXPECT_EQ(std::string(button.Caption()), caption20.substr(0, 15));
  EXPECT_EQ(std::string(button.Name()), "");  // a button reads no Name
  EXPECT_EQ(button.CaptionColour(), DDRGB16(254, 242, 196));
}

TEST_F(NkInitTest, TheButtonsColourKeyHasNoEffect) {
  WriteLayout("b.ini", {{"Kind", "Button"}, {"Color", "255"}});
  NkButton b;
  ASSERT_EQ(b.Init("b.ini"), 1);
  EXPECT_EQ(b.CaptionColour(), DDRGB16(254, 242, 196));
}

TEST_F(NkInitTest, TrackLengthOfBothStyles) {
  struct Case {
    int style;
    int track;
  };
  // Style 0: 200 - (0 + 16) - 24; Style 1: 100 - (0 + 16) - 20; others none.
  const Case cases[] = {{0, 160}, {1, 64}, {2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    WriteBar("bar.ini", c.style, 0, 10, 0, 4);
    NkScrollBar bar;
    ASSERT_EQ(bar.Init("bar.ini"), 1);
    EXPECT_EQ(bar.TrackLength(), c.track);
    EXPECT_EQ(bar.Style(), c.style);
    EXPECT_EQ(bar.PageSize(), 4);
  }
}

TEST_F(NkInitTest, IdsFollowConstructionOrderWithSubWidgetsIncluded) {
  const std::int32_t first = NkWindow::NextId();
  NkWindow a;
  NkListBox list;  // the list, its bar, the bar's up, down and slider
  NkButton b;
  EXPECT_EQ(a.Id(), first);
  EXPECT_EQ(list.Id(), first + 1);
  EXPECT_EQ(list.ScrollBar().Id(), first + 2);
  EXPECT_EQ(list.ScrollBar().UpBtn().Id(), first + 3);
  EXPECT_EQ(list.ScrollBar().DownBtn().Id(), first + 4);
  EXPECT_EQ(list.ScrollBar().SlideBtn().Id(), first + 5);
  EXPECT_EQ(b.Id(), first + 6);
  EXPECT_EQ(NkWindow::NextId(), first + 7);
}

// Trees of buttons placed over one another, each with a solid square
// anchored at the same corner. Squares shrink along the expected drawing
// order, so every one stays in sight only when the order holds; the
// buttons' 204 posts show the order in which they react.
class NkTreeTest : public lobbytest::LobbyTest {
 protected:
  static constexpr int kCount = 6;

  void SetUp() override {
    LobbyTest::SetUp();
    for (int i = 0; i < kCount; ++i) {
      const std::string image = "sq" + std::to_string(i) + ".mpc";
      WriteSolid(image, 60 - 8 * i, 60 - 8 * i, 1 + i % 3);
      WriteLayout("b" + std::to_string(i) + ".ini",
                  {{"Kind", "Button"}, {"Width", "10"}, {"Height", "10"}, {"Image", image}});
    }
  }

  // Initialises w[i] with square `size` (0 biggest).
  void InitAs(NkButton& b, int size) { ASSERT_EQ(b.Init("b" + std::to_string(size) + ".ini"), 1); }

  // Which square's colour shows on the diagonal band of square i.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (int i = 0; i < kCount; ++i) {
      const int d = 60 - 8 * i - 1;  // the square's last pixel on the diagonal
      out.push_back(Px(100 + d, 100 + d));
    }
    return out;
  }

  std::vector<std::int32_t> Reactors(NkWindow& tree) {
    std::vector<std::int32_t> ids;
    for (const WvMsg& m : Posted(tree, Msg(WvMsgCode::LButtonDown, 105, 105))) ids.push_back(m.sender);
    Posted(tree, Msg(WvMsgCode::LButtonUp, 0, 0));  // raised again for the next draw
    return ids;
  }

  // Square k covers the diagonal pixel of every square i >= k; drawn in
  // the right order, pixel i shows the last visible square k <= i.
  std::vector<int> Expected(std::initializer_list<bool> visible) {
    std::vector<int> out;
    int shown = 0, i = 0;
    for (bool v : visible) {
      if (v) shown = spritetest::SpriteTest::Colour(1 + i % 3);
      out.push_back(shown);
      ++i;
    }
    return out;
  }
};

TEST_F(NkTreeTest, RestOfTheChainFirstThenOwnContentThenChildren) {
  // head; children c1 (added first), c2 (added last); c1 has a child g; the
  // head has a sibling s after it. The rest of a chain goes first, so the
  // order is s, head, then c1 with g, then c2: of the children the one added
  // last is drawn last (on top) and reacts last.
  NkButton head, c1, c2, g, s;
  InitAs(s, 0);
  InitAs(head, 1);
  InitAs(c1, 2);
  InitAs(g, 3);
  InitAs(c2, 4);
  head.AddChild(&c1);
  head.AddChild(&c2);
  c1.AddChild(&g);
  head.AddSibling(&s);
  EXPECT_EQ(head.FirstChild(), &c2);
  EXPECT_EQ(c2.Next(), &c1);
  EXPECT_EQ(head.Next(), &s);
  LayoutAt(head, 100, 100);
  DDClear(0);
  head.Draw();
  EXPECT_EQ(Shown(), Expected({true, true, true, true, true, false}));
  EXPECT_EQ(Reactors(head), (std::vector<std::int32_t>{s.Id(), head.Id(), c1.Id(), g.Id(), c2.Id()}));
}

TEST_F(NkTreeTest, HiddenWidgetsSkipThemselvesAndTheirChildrenButNotTheirSiblings) {
  NkButton head, c1, c2, g;
  InitAs(head, 0);
  InitAs(c1, 1);
  InitAs(g, 2);
  InitAs(c2, 3);
  head.AddChild(&c1);
  head.AddChild(&c2);
  c1.AddChild(&g);
  LayoutAt(head, 100, 100);
  c2.Hide();
  DDClear(0);
  head.Draw();
  EXPECT_EQ(Shown(), Expected({true, true, true, false, false, false}));
  EXPECT_EQ(Reactors(head), (std::vector<std::int32_t>{head.Id(), c1.Id(), g.Id()}));

  c2.Show();
  c1.Hide();
  DDClear(0);
  head.Draw();
  EXPECT_EQ(Shown(), Expected({true, false, false, true, false, false}));
  EXPECT_EQ(Reactors(head), (std::vector<std::int32_t>{head.Id(), c2.Id()}));

  head.Hide();
  DDClear(0);
  head.Draw();
  EXPECT_EQ(Shown(), Expected({false, false, false, false, false, false}));
  EXPECT_TRUE(Reactors(head).empty());
}

TEST_F(NkTreeTest, LayoutPlacesChildrenFromTheirParentAndHiddenOnesKeepTheirRectangle) {
  NkButton head, child, grandchild;
  WriteLayout("p.ini", {{"Kind", "Button"}, {"Left", "10"}, {"Top", "20"}, {"Width", "300"}, {"Height", "200"}});
  WriteLayout("c.ini", {{"Kind", "Button"}, {"Left", "5"}, {"Top", "6"}, {"Width", "50"}, {"Height", "40"}});
  WriteLayout("g.ini", {{"Kind", "Button"}, {"Left", "-3"}, {"Top", "1"}, {"Width", "2"}, {"Height", "2"}});
  ASSERT_EQ(head.Init("p.ini"), 1);
  ASSERT_EQ(child.Init("c.ini"), 1);
  ASSERT_EQ(grandchild.Init("g.ini"), 1);
  head.AddChild(&child);
  child.AddChild(&grandchild);
  LayoutAt(head, 100, 50);
  EXPECT_EQ(head.Rect(), (WvRect{110, 70, 410, 270}));
  EXPECT_EQ(child.Rect(), (WvRect{115, 76, 165, 116}));
  EXPECT_EQ(grandchild.Rect(), (WvRect{112, 77, 114, 79}));
  child.Hide();
  LayoutAt(head, 0, 0);
  EXPECT_EQ(head.Rect(), (WvRect{10, 20, 310, 220}));
  EXPECT_EQ(child.Rect(), (WvRect{115, 76, 165, 116}));
  EXPECT_EQ(grandchild.Rect(), (WvRect{112, 77, 114, 79}));
  // Far out, the sums wrap instead of overflowing.
  child.Show();
  LayoutAt(head, 2147483600, -2147483600);
  EXPECT_EQ(head.Rect().left, 2147483610);
  EXPECT_EQ(head.Rect().right, WrapAdd(2147483610, 300));
}

TEST_F(NkTreeTest, HitTestTakesTheLeftAndTopEdgesOnly) {
  WriteLayout("w.ini", {{"Kind", "Window"}, {"Left", "10"}, {"Top", "20"}, {"Width", "20"}, {"Height", "30"}});
  NkWindow w;
  ASSERT_EQ(w.Init("w.ini"), 1);
  LayoutAt(w);
  struct Case {
    int x, y, hit;
  };
  const Case cases[] = {{10, 20, 1}, {29, 49, 1}, {20, 35, 1}, {9, 20, 0},  {10, 19, 0},
                        {30, 20, 0}, {10, 50, 0}, {29, 50, 0}, {30, 49, 0}, {-10, -20, 0}};
  for (const Case& c : cases) EXPECT_EQ(w.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
  NkWindow empty;  // never laid out: an empty rectangle
  EXPECT_EQ(empty.HitTest(0, 0), 0);
}

TEST_F(NkTreeTest, LinksThatWouldCloseALoopAreIgnored) {
  NkWindow a, b, c;
  a.AddChild(&b);
  b.AddChild(&c);
  a.AddChild(&a);    // itself
  a.AddSibling(&a);  // itself
  c.AddChild(&a);    // its own ancestor
  c.AddSibling(&b);  // its parent
  b.AddSibling(&a);
  EXPECT_EQ(a.FirstChild(), &b);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_EQ(b.FirstChild(), &c);
  EXPECT_EQ(b.Next(), nullptr);
  EXPECT_EQ(c.FirstChild(), nullptr);
  EXPECT_EQ(c.Next(), nullptr);
  a.AddChild(nullptr);
  a.AddSibling(nullptr);
  // Allowed: a sibling of the child.
  NkWindow d;
  b.AddSibling(&d);
  EXPECT_EQ(b.Next(), &d);

  // A list box initialised twice would link its bar to itself: the tree
  // stays as it was and still draws and passes messages.
  WriteLayout("list.ini", {{"Kind", "ListBox"}, {"ScrollBar", "bar.ini"}});
  WriteLayout("bar.ini", {{"Kind", "ScrollBar"}, {"UpBtn", "b.ini"}, {"DownBtn", "b.ini"}, {"SlideBtn", "b.ini"}});
  WriteLayout("b.ini", {{"Kind", "Button"}});
  NkListBox list;
  ASSERT_EQ(list.Init("list.ini"), 1);
  ASSERT_EQ(list.Init("list.ini"), 1);
  NkScrollBar& bar = list.ScrollBar();
  EXPECT_EQ(list.FirstChild(), &bar);
  EXPECT_EQ(bar.Next(), nullptr);
  EXPECT_EQ(bar.FirstChild(), &bar.SlideBtn());
  EXPECT_EQ(bar.SlideBtn().Next(), &bar.DownBtn());
  EXPECT_EQ(bar.DownBtn().Next(), &bar.UpBtn());
  EXPECT_EQ(bar.UpBtn().Next(), nullptr);
  LayoutAt(list);
  list.Draw();
  Posted(list, Msg(WvMsgCode::LButtonDown, 0, 0));
}

}  // namespace
