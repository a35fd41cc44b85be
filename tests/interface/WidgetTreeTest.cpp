// The widget tree: which widgets are painted and fed in which order, how a
// layout places nested widgets, the links that would close a loop, the hit
// test's edges and the id counter.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/Message.h"
#include "interface/TvButton.h"
#include "interface/TvDragBox.h"
#include "interface/TvScrollBar.h"
#include "interface/TvWindow.h"

namespace {

// A widget that writes what reaches it into a shared log.
class Recorder : public TvWindow {
 public:
  // Sets Visible because a new widget starts hidden, and a hidden one would write nothing to the
  // log.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { Visible = 1; }
  void DrawSelf() override { log_.push_back(name_); }
  void HandleMessage(const WvMsg&) override { log_.push_back(name_); }

 private:
  std::string name_;
  // Shared by the recorders of a case and not owned. The test declares the log before the map of
  // widgets, so the widgets are destroyed first.
  std::vector<std::string>& log_;
};

// One call that builds the tree. The links of a case are applied in order, and that order decides
// the order of the siblings.
struct Link {
  char parent;
  char kind;  // 'c' AddChild, 's' AddSibling
  char widget;
};

struct TreeCase {
  const char* what;
  std::vector<Link> links;
  // One letter for each widget to hide, applied after the links are made, so hiding cannot
  // influence how the tree is built.
  std::string hidden;
  std::string order;  // painted and fed, from the root 'a'
};

TEST(WidgetTree, PaintAndUpdateWalkTheVisibleTreeInTheOrderOfTheLinks) {
  // Letters in order are the walk itself: in "abdec" b's children d and e come before b's sibling
  // c. In the loop case just three of the twelve links take effect, a to b, a to c and c to d. The
  // others name the widget itself, repeat a link, or lead back to a widget already on the way, and
  // dropping them leaves "abcd".
  const TreeCase cases[] = {
      {"children in the order added", {{'a', 'c', 'b'}, {'a', 'c', 'c'}, {'a', 'c', 'd'}}, "", "abcd"},
      {"grandchildren before the next child",
       {{'a', 'c', 'b'}, {'a', 'c', 'c'}, {'b', 'c', 'd'}, {'b', 'c', 'e'}},
       "",
       "abdec"},
      {"a hidden parent hides its subtree, not its next siblings",
       {{'a', 'c', 'b'}, {'a', 'c', 'c'}, {'b', 'c', 'd'}, {'d', 'c', 'e'}},
       "b",
       "ac"},
      {"a hidden root still passes on to its next sibling", {{'a', 'c', 'b'}, {'a', 's', 'c'}}, "a", "c"},
      {"a hidden widget's own flag is kept by its children", {{'a', 'c', 'b'}, {'b', 'c', 'c'}}, "c", "ab"},
      {"a sibling added to a child goes to the end of the children",
       {{'a', 'c', 'b'}, {'b', 's', 'c'}, {'a', 'c', 'd'}},
       "",
       "abcd"},
      {"links that would close a loop are ignored",
       {{'a', 'c', 'b'}, {'a', 'c', 'c'}, {'a', 'c', 'a'}, {'a', 's', 'a'}, {'b', 'c', 'a'}, {'c', 'c', 'b'},
        {'a', 'c', 'b'}, {'c', 's', 'b'}, {'b', 's', 'c'}, {'c', 'c', 'c'}, {'c', 'c', 'd'}, {'d', 's', 'a'}},
       "",
       "abcd"},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    std::map<char, std::unique_ptr<Recorder>> w;
    // All five exist in every case, linked or not. One that was never linked cannot be reached
    // from 'a' and so stays out of the log.
    for (char n : std::string("abcde")) w[n] = std::make_unique<Recorder>(std::string(1, n), log);
    for (const Link& l : c.links) {
      if (l.kind == 'c') {
        w[l.parent]->AddChild(w[l.widget].get());
      } else {
        w[l.parent]->AddSibling(w[l.widget].get());
      }
    }
    for (char n : c.hidden) w[n]->Hide();
    w['a']->Paint();
    std::string painted;
    for (const auto& s : log) painted += s;
    EXPECT_EQ(painted, c.order) << "paint";
    // Both walks write to the same log, so it is emptied between them; otherwise the second string
    // would begin with the painted names.
    log.clear();
    w['a']->Update(WvMsg{0, WvMsgCode::MouseMove, 1, 2, 0});
    std::string fed;
    for (const auto& s : log) fed += s;
    EXPECT_EQ(fed, c.order) << "update";
  }
}

TEST(WidgetTree, LayoutPlacesChildrenFromTheParentAndSiblingsFromTheSameOrigin) {
  TvWindow a, b, c, d;
  const auto place = [](TvWindow& w, int l, int t, int wd, int h) {
    w.Left = l, w.Top = t, w.Width = wd, w.Height = h;
  };
  place(a, 10, 20, 100, 50);
  place(b, 5, 6, 10, 10);
  place(c, -1, -2, 2, 2);
  place(d, 3, 4, 7, 8);
  a.AddChild(&b);
  b.AddChild(&c);
  a.AddSibling(&d);
  // Hidden widgets are laid out too.
  b.Hide();
  // The origin (100, 200) puts a at (110, 220). Its child b adds (5, 6) to that, and c adds (-1,
  // -2) to b, giving (114, 224). The sibling d starts from the origin again: (103, 204).
  a.Layout(100, 200);
  EXPECT_EQ(a.Rect, (WvRect{110, 220, 210, 270}));
  EXPECT_EQ(b.Rect, (WvRect{115, 226, 125, 236}));
  EXPECT_EQ(c.Rect, (WvRect{114, 224, 116, 226}));
  EXPECT_EQ(d.Rect, (WvRect{103, 204, 110, 212}));

  // Layout values are outside input: their sums wrap as 32-bit.
  place(a, INT_MAX, INT_MIN, INT_MAX, -1);
  // Left is INT_MAX + 1, which wraps to INT_MIN, and top is INT_MIN - 1, which wraps to INT_MAX.
  // Right is then INT_MIN + INT_MAX = -1, and bottom is INT_MAX - 1.
  a.Layout(1, -1);
  EXPECT_EQ(a.Rect, (WvRect{INT_MIN, INT_MAX, -1, INT_MAX - 1}));
}

TEST(WidgetTree, HitTestTakesTheLeftAndTopEdgesAndLeavesTheRightAndBottomOnes) {
  TvWindow w;
  w.Left = 10, w.Top = 20, w.Width = 20, w.Height = 20;
  w.Layout(0, 0);
  struct Point {
    int x, y, in;
  };
  // The rectangle runs from (10, 20) to (30, 40), so 29 and 39 are the last coordinates inside,
  // and 30 and 40 are already outside.
  const Point points[] = {{10, 20, 1}, {29, 39, 1}, {29, 20, 1}, {10, 39, 1}, {20, 30, 1}, {30, 30, 0},
                          {20, 40, 0}, {9, 30, 0},  {20, 19, 0}, {30, 40, 0}, {INT_MIN, INT_MIN, 0}};
  for (const Point& p : points) EXPECT_EQ(w.HitTest(p.x, p.y), p.in) << p.x << "," << p.y;
  // Visibility does not count; an empty or inverted rectangle holds nothing.
  w.Hide();
  EXPECT_EQ(w.HitTest(10, 20), 1);
  // With width -5 the right edge is 5, left of the left edge 10. The point x = 9 lies between the
  // two and would be hit if the edges were swapped into order.
  for (int width : {0, -5}) {
    w.Width = width;
    w.Layout(0, 0);
    EXPECT_EQ(w.HitTest(10, 20), 0);
    EXPECT_EQ(w.HitTest(9, 20), 0);
  }
}

TEST(WidgetTree, EveryWidgetTakesTheNextIdTheSlideOfAScrollBarToo) {
  // The counter runs on across the tests of the process, so the ids are compared with its value
  // here and not with fixed numbers.
  const std::int32_t first = TvWindow::NextId;
  TvWindow a;
  TvButton b;
  TvScrollBar bar;
  TvDragBox boxes[10];
  EXPECT_EQ(a.Id, first);
  EXPECT_EQ(b.Id, first + 1);
  EXPECT_EQ(bar.Id, first + 2);
  // The bar takes its id before its slide, because a base class is constructed before the members.
  // The bar therefore uses up two ids, and the total is 1 + 1 + 2 + 10 = 14.
  EXPECT_EQ(bar.Slide.Id, first + 3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(boxes[i].Id, first + 4 + i);
  EXPECT_EQ(TvWindow::NextId, first + 14);
  // A fresh widget is hidden and empty.
  EXPECT_EQ(a.Visible, 0);
  EXPECT_EQ(a.Next, nullptr);
  EXPECT_EQ(a.FirstChild, nullptr);
  EXPECT_EQ(a.Caption[0], '\0');
}

TEST(WidgetTree, ParseColorKeepsTheLowEightBitsOfTheComponentsItCompletes) {
  struct Case {
    const char* text;
    TvColor want;
  };
  const TvColor old{1, 2, 3};
  // The first two components count only when a comma follows them: "10,20" sets the first and
  // leaves the second at its old 2. The third needs no comma after it. Values are cut to eight
  // bits, so -1 becomes 255 and 300 becomes 300 - 256 = 44. A component without digits that is
  // completed becomes 0.
  const Case cases[] = {
      {"", old},
      {"255", old},
      {"10,20", {10, 2, 3}},
      {"10,20,30", {10, 20, 30}},
      {" 7,-1,300x", {7, 255, 44}},
      {"a,b,c", {0, 0, 0}},
      {"1,2,3,4", {1, 2, 3}},
      {"\t+9, 8 ,  7", {9, 8, 7}},
      {"123456789012345678901234567890,0,0", {0xD2, 0, 0}},  // the number modulo 256 is 210
      {"-", old},
      {",,", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    TvWindow w;
    TvColor colour = old;
    w.ParseColor(c.text, colour);
    EXPECT_EQ(colour, c.want) << '"' << c.text << '"';
  }
}

}  // namespace
