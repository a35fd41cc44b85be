// The goods, martial-arts and state panels: their layouts in
// "\ini\ui\goods", "\ini\ui\magic" and "\ini\ui\state" and their pictures
// in "\mpc\ui\goods", "\mpc\ui\magic" and "\mpc\ui\state".
//
// Each panel is a lacquer board in a bronze frame with a title plate ("物品",
// "武功", "状态") in gold leaf. The goods and martial-arts panels hold a
// grid of 3 x 3 slots sunk into a darker field with a scroll track and a
// bronze knob beside it; the goods panel adds a gold coin and the money.
// The state panel has a portrait frame, empty in its layout and holding the
// portrait of the player's class in the game ("Portrait0..3.mpc"), and six
// rows, each a gold caption and a sunk field for its figure.
//
// The scroll bars show nine entries in rows of three; their ranges keep the
// last page within the lists (goods up to entry 99, arts up to 49).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Gb2312.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "mkgame/Generators.h"
#include "mkgame/PanelSkin.h"
#include "mkgame/Portraits.h"

namespace mkgame {

namespace {

using skin::Canvas;
using skin::Colour;
using skin::Mask;

constexpr int kPanelW = 236, kRim = 5, kCorner = 8;
constexpr int kTitleW = 120, kTitleH = 32;
constexpr int kGridLeft = 24, kGridTop = 46, kGridW = 188, kGridH = 150;
constexpr int kSlot = 32, kCell = 48, kCellFirst = 10, kHollowPad = 4;
constexpr int kTrackLeft = 160, kTrackTop = 6, kTrackW = 20, kTrackH = 138;
constexpr int kKnobW = 16, kKnobH = 22;

bool Fail(const std::string& what) {
  std::fprintf(stderr, "mkgame: %s\n", what.c_str());
  return false;
}

bool WriteIni(const std::string& root, const std::string& name, const gamedata::IniText& ini) {
  return gamedata::WriteFile(root, name, ini.Text()) || Fail("cannot write " + name);
}

gamedata::IniText Place(int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

Canvas Board(int w, int h) {
  Canvas c(w, h);
  c.Lacquer(0, 0, w, h);
  c.Rim(0, 0, w, h, kRim, kCorner);
  c.Inlay(0, 0, w, h, kRim + 2, kCorner);
  return c;
}

Canvas Plate(skin::Lettering& big, const std::u32string& words) {
  Canvas c(kTitleW, kTitleH);
  c.Lacquer(0, 0, kTitleW, kTitleH, Colour{110, 16, 20}, Colour{60, 6, 10});
  c.Rim(0, 0, kTitleW, kTitleH, 3, 5);
  c.Inlay(0, 0, kTitleW, kTitleH, 4, 5);
  c.GildCentred(big.Words(words), 0, 0, kTitleW, kTitleH, 0.15);
  return c;
}

Canvas Grid() {
  Canvas c(kGridW, kGridH);
  c.Lacquer(0, 0, kGridW, kGridH, Colour{92, 14, 18}, Colour{50, 6, 10});
  c.Inlay(0, 0, kGridW, kGridH, 0, 3);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int x = kCellFirst + col * kCell - kHollowPad, y = kCellFirst + row * kCell - kHollowPad;
      c.Hollow(x, y, x + kSlot + 2 * kHollowPad, y + kSlot + 2 * kHollowPad, 3);
    }
  }
  return c;
}

Canvas Track() {
  Canvas c(kTrackW, kTrackH);
  c.Hollow(0, 0, kTrackW, kTrackH, 3);
  // A thin groove down the middle, where the knob runs.
  for (int y = 4; y < kTrackH - 4; ++y) {
    c.Set(kTrackW / 2 - 1, y, Colour{14, 4, 4});
    c.Set(kTrackW / 2, y, Colour{60, 30, 18});
  }
  return c;
}

Canvas Knob(bool down) {
  Canvas c(kKnobW, kKnobH);
  for (int y = 0; y < kKnobH; ++y) {
    for (int x = 0; x < kKnobW; ++x) c.Set(x, y, skin::kBronze);
  }
  c.Rim(0, 0, kKnobW, kKnobH, 2, 2, down);
  // Three ridges to take hold of.
  for (int ridge : {7, 10, 13}) {
    for (int x = 4; x < kKnobW - 4; ++x) {
      c.Set(x, ridge, skin::kBronzeDark);
      c.Set(x, ridge + 1, skin::kBronzeLit);
    }
  }
  if (down) {
    for (int y = 0; y < kKnobH; ++y) {
      for (int x = 0; x < kKnobW; ++x) {
        if (c.Opaque(x, y)) c.Set(x, y, Scale(c.At(x, y), 0.78));
      }
    }
  }
  return c;
}

// A round gold cash coin with a square hole.
Canvas Coin() {
  constexpr int kSize = 22;
  Canvas c(kSize, kSize);
  const double centre = kSize / 2.0, outer = kSize / 2.0 - 0.5;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre, r = std::hypot(dx, dy);
      if (r > outer || (std::abs(dx) < 3 && std::abs(dy) < 3)) continue;
      const double light = -(dx + dy) / (r + 1e-6);
      Colour gold = Mix(skin::kGoldLo, skin::kGoldHi, 0.5 + 0.4 * light);
      if (r > outer - 1.5 || (std::abs(dx) < 4.5 && std::abs(dy) < 4.5)) gold = Mix(gold, Colour{120, 72, 20}, 0.55);
      c.Set(x, y, gold);
    }
  }
  return c;
}

// An empty portrait frame: bronze with a bust in shadow.
Canvas Portrait() {
  constexpr int kSize = 72;
  Canvas c(kSize, kSize);
  c.Lacquer(0, 0, kSize, kSize, Colour{40, 14, 12}, Colour{18, 6, 6});
  const auto bust = [](double u, double v) {
    return (u * u + (v + 0.3) * (v + 0.3) <= 0.09) || (v > 0.1 && u * u / 0.36 + (v - 0.75) * (v - 0.75) / 0.36 <= 1);
  };
  const Mask shape = skin::Cover(kSize, kSize, [&](double x, double y) {
    return bust(x / kSize * 2 - 1, y / kSize * 2 - 1);
  });
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) c.Blend(x, y, Colour{70, 36, 26}, shape.At(x, y));
  }
  c.Rim(0, 0, kSize, kSize, 5, 4);
  c.Inlay(0, 0, kSize, kSize, 6, 4);
  return c;
}

// A class's portrait in the same frame: the lobby's painting, its top
// square averaged down into the frame.
Canvas ClassFrame(int type) {
  constexpr int kSize = 72;
  const gamedata::SpriteImage picture = ClassPortrait(type);
  const int side = std::min(picture.width, picture.height);
  Canvas c(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int x0 = x * side / kSize, x1 = std::max(x0 + 1, (x + 1) * side / kSize);
      const int y0 = y * side / kSize, y1 = std::max(y0 + 1, (y + 1) * side / kSize);
      Colour sum;
      int n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const gamedata::Rgba& p = picture.pixels[static_cast<std::size_t>(sy) * picture.width + sx];
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
          ++n;
        }
      }
      c.Set(x, y, Scale(sum, 1.0 / n));
    }
  }
  c.Rim(0, 0, kSize, kSize, 5, 4);
  c.Inlay(0, 0, kSize, kSize, 6, 4);
  return c;
}

struct ListPanel {
  const char* folder;  // below "\ini\ui" and "\mpc\ui"
  std::u32string title;
  int left, top, height;
  int max;   // the scroll bar's Max
  int page;  // its PageSize
  bool money;
};

bool MakeListPanel(const std::string& root, skin::Lettering& big, skin::Lettering& small, const ListPanel& p) {
  const std::string ini = std::string("\\ini\\ui\\") + p.folder + "\\", mpc = std::string("\\mpc\\ui\\") + p.folder + "\\";
  Canvas board = Board(kPanelW, p.height);
  if (p.money) {
    board.Hollow(26, 202, kPanelW - 26, 236, 2);
    board.GildCentred(small.Words(U"银两"), kPanelW - 70, 202, kPanelW - 30, 236);
  }
  if (!skin::WritePicture(root, mpc + "Board.mpc", {board}) ||
      !skin::WritePicture(root, mpc + "Title.mpc", {Plate(big, p.title)}) ||
      !skin::WritePicture(root, mpc + "Grid.mpc", {Grid()}) || !skin::WritePicture(root, mpc + "Track.mpc", {Track()}) ||
      !skin::WritePicture(root, mpc + "Knob.mpc", {Knob(false), Knob(true)})) {
    return false;
  }
  if (!WriteIni(root, ini + "Window.ini", Place(p.left, p.top, kPanelW, p.height).Key("Image", mpc + "Board.mpc")) ||
      !WriteIni(root, ini + "Title.ini",
                Place((kPanelW - kTitleW) / 2, 6, kTitleW, kTitleH).Key("Image", mpc + "Title.mpc")) ||
      !WriteIni(root, ini + "DragBox.ini", Place(kGridLeft, kGridTop, kGridW, kGridH).Key("Image", mpc + "Grid.mpc"))) {
    return false;
  }
  for (int k = 1; k <= 9; ++k) {
    const int col = (k - 1) % 3, row = (k - 1) / 3;
    const gamedata::IniText slot =
        Place(kCellFirst + col * kCell, kCellFirst + row * kCell, kSlot, kSlot).Key("Color", "250,236,180");
    if (!WriteIni(root, ini + "Item" + std::to_string(k) + ".ini", slot)) return false;
  }
  const gamedata::IniText bar = Place(kTrackLeft, kTrackTop, kTrackW, kTrackH)
                                    .Key("Image", mpc + "Track.mpc")
                                    .Key("Style", 1)
                                    .Key("Min", 0)
                                    .Key("Max", p.max)
                                    .Key("Position", 0)
                                    .Key("LineSize", 3)
                                    .Key("PageSize", p.page)
                                    .Key("SlideBegin", 0)
                                    .Key("SlideEnd", kTrackH - kKnobH)
                                    .Key("SlideBtn", "Slide.ini");
  const gamedata::IniText knob = Place((kTrackW - kKnobW) / 2, 0, kKnobW, kKnobH)
                                     .Key("Image", mpc + "Knob.mpc")
                                     .Key("Up", 0)
                                     .Key("Down", 1);
  if (!WriteIni(root, ini + "ScrollBar.ini", bar) || !WriteIni(root, ini + "Slide.ini", knob)) return false;
  if (p.money) {
    if (!skin::WritePicture(root, mpc + "Gold.mpc", {Coin()})) return false;
    if (!WriteIni(root, ini + "Gold.ini", Place(34, 208, 22, 22).Key("Image", mpc + "Gold.mpc")) ||
        !WriteIni(root, ini + "Money.ini",
                  Place(64, 211, 100, 16).Key("Font", 16).Key("Color", "248,224,140").Key("Text", "0"))) {
      return false;
    }
  }
  return true;
}

bool MakeStatePanel(const std::string& root, skin::Lettering& big, skin::Lettering& small) {
  constexpr int kLeft = 16, kTop = 30, kW = 220, kH = 268, kRow0 = 128, kRowStep = 22;
  const std::string ini = "\\ini\\ui\\state\\", mpc = "\\mpc\\ui\\state\\";
  struct Row {
    const char* file;
    std::u32string caption;
  };
  const Row rows[] = {{"Lab生命.ini"_gb, U"生命"}, {"Lab体力.ini"_gb, U"体力"}, {"Lab内力.ini"_gb, U"内力"},
                      {"Lab攻击.ini"_gb, U"攻击"}, {"Lab防御.ini"_gb, U"防御"}, {"Lab闪避.ini"_gb, U"闪避"}};
  Canvas board = Board(kW, kH);
  for (int i = 0; i < 6; ++i) {
    const int y = kRow0 + i * kRowStep;
    board.GildCentred(small.Words(rows[i].caption), 22, y, 80, y + 20);
    board.Hollow(84, y, kW - 18, y + 20, 2);
  }
  if (!skin::WritePicture(root, mpc + "Board.mpc", {board}) ||
      !skin::WritePicture(root, mpc + "Title.mpc", {Plate(big, U"状态")}) ||
      !skin::WritePicture(root, mpc + "Portrait.mpc", {Portrait()})) {
    return false;
  }
  // The panel shows the portrait of the player's class in place of the
  // empty frame of its layout.
  for (int type = 0; type < 4; ++type) {
    if (!skin::WritePicture(root, mpc + "Portrait" + std::to_string(type) + ".mpc", {ClassFrame(type)})) return false;
  }
  if (!WriteIni(root, ini + "Window.ini", Place(kLeft, kTop, kW, kH).Key("Image", mpc + "Board.mpc")) ||
      !WriteIni(root, ini + "Title.ini", Place((kW - kTitleW) / 2, 6, kTitleW, kTitleH).Key("Image", mpc + "Title.mpc")) ||
      !WriteIni(root, ini + "Image.ini", Place((kW - 72) / 2, 46, 72, 72).Key("Image", mpc + "Portrait.mpc"))) {
    return false;
  }
  for (int i = 0; i < 6; ++i) {
    const gamedata::IniText label =
        Place(92, kRow0 + 2 + i * kRowStep, kW - 18 - 96, 16).Key("Font", 16).Key("Color", "248,224,140");
    if (!WriteIni(root, ini + rows[i].file, label)) return false;
  }
  return true;
}

}  // namespace

bool MakePanelBoards(const std::string& root) {
  skin::Lettering big, small;
  if (!big.Open(20) || !small.Open(14)) return false;
  // A page down that stops short of Max stays where it stopped, so the
  // ranges keep every page's first entry within reach of the list's end:
  // goods page by nine up to 90 (entries 91..99), the arts by eight up to
  // 40 (entries 41..49; a page of nine would stop at 45, past the list).
  const ListPanel goods{"goods", U"物品", 388, 36, 252, 99, 9, true};
  const ListPanel magic{"magic", U"武功", 388, 36, 208, 48, 8, false};
  return MakeListPanel(root, big, small, goods) && MakeListPanel(root, big, small, magic) &&
         MakeStatePanel(root, big, small);
}

}  // namespace mkgame
