// The bottom bar and the column of bars of the game view: "\ini\ui\bottom"
// and "\ini\ui\column" with their pictures in "\mpc\ui\bottom" and
// "\mpc\ui\column".
//
// The bar is a carved lacquer board with a bronze rim across the foot of
// the view: three goods slots engraved Z X C on the left, five martial-art
// slots engraved A S D F G on the right, and between them seven round
// bronze buttons with gold pictograms (state, equipment, goods, arts, notes,
// options, training), each in an up and a down frame. The column is a
// narrow bronze-framed plaque at the right edge with three glass tubes, in
// which the life (red), stamina (yellow) and inner-force (blue) liquids
// rise and fall, bubbling as they go.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/Gb2312.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "mkgame/Generators.h"
#include "mkgame/PanelSkin.h"

namespace mkgame {

namespace {

using skin::Canvas;
using skin::Colour;
using skin::Mask;

constexpr double kPi = 3.14159265358979323846;

// The bar.
constexpr int kBarTop = 420, kBarW = 640, kBarH = 60;
constexpr int kSlot = 32, kSlotTop = 8, kRecess = 4;
constexpr int kButton = 36, kButtonTop = 12;
constexpr int kGoodsLeft = 16, kArtsLeft = 418, kSlotStep = 42;
constexpr int kButtonsLeft = 146, kButtonStep = 37;

int SlotLeft(int k) { return k <= 3 ? kGoodsLeft + (k - 1) * kSlotStep : kArtsLeft + (k - 4) * kSlotStep; }

// The column.
// It stands at the right edge above the bar, clear of the chat's input
// line and pinyin box, which open over the left of the view's foot.
constexpr int kColumnLeft = 600, kColumnTop = 302, kColumnW = 40, kColumnH = 116;
constexpr int kTubeW = 9, kTubeTop = 12, kTubeH = 92;
constexpr int kTubeLeft[] = {5, 16, 27};
constexpr int kLiquidFrames = 8, kLiquidInterval = 100;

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

// --- pictograms -------------------------------------------------------------

// Shapes in the unit square -1..1 (y down).
using Shape = std::function<bool(double u, double v)>;

bool InDisc(double u, double v, double cu, double cv, double r) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r; }

bool InCapsule(double u, double v, double u0, double v0, double u1, double v1, double r) {
  const double du = u1 - u0, dv = v1 - v0, len = du * du + dv * dv;
  const double t = len > 0 ? std::clamp(((u - u0) * du + (v - v0) * dv) / len, 0.0, 1.0) : 0.0;
  return InDisc(u, v, u0 + t * du, v0 + t * dv, r);
}

bool InPolygon(double u, double v, std::initializer_list<std::array<double, 2>> poly) {
  bool in = false;
  const auto* p = poly.begin();
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ui = p[i][0], vi = p[i][1], uj = p[j][0], vj = p[j][1];
    if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
  }
  return in;
}

bool Person(double u, double v) {
  return InDisc(u, v, 0, -0.45, 0.3) || (v > 0.05 && v < 0.85 && (u * u) / 0.42 + (v - 0.75) * (v - 0.75) / 0.5 <= 1);
}

bool Armour(double u, double v) {
  const auto shield = [](double a, double b, double k) {
    return InPolygon(a / k, b / k, {{-0.62, -0.7}, {0.62, -0.7}, {0.62, 0.05}, {0, 0.82}, {-0.62, 0.05}});
  };
  return (shield(u, v, 1.0) && !shield(u, v + 0.04, 0.66)) || (std::abs(u) < 0.09 && v > -0.45 && v < 0.4) ||
         (std::abs(v + 0.12) < 0.09 && std::abs(u) < 0.32);
}

bool Pouch(double u, double v) {
  return InDisc(u, v, 0, 0.28, 0.55) || (std::abs(u) < 0.2 && v > -0.42 && v < 0) ||
         (u * u) / 0.16 + (v + 0.55) * (v + 0.55) / 0.025 <= 1;
}

bool Sword(double u, double v) {
  return InCapsule(u, v, -0.45, 0.45, 0.62, -0.62, 0.11) || InCapsule(u, v, -0.6, 0.2, -0.2, 0.6, 0.09) ||
         InCapsule(u, v, -0.55, 0.55, -0.7, 0.7, 0.1) || InDisc(u, v, -0.76, 0.76, 0.13);
}

bool Scroll(double u, double v) {
  const bool body = std::abs(u) < 0.46 && std::abs(v) < 0.56;
  const bool rolls = InCapsule(u, v, -0.6, -0.6, 0.6, -0.6, 0.12) || InCapsule(u, v, -0.6, 0.6, 0.6, 0.6, 0.12);
  const bool lines = std::abs(u) < 0.3 && (std::abs(v + 0.25) < 0.05 || std::abs(v) < 0.05 || std::abs(v - 0.25) < 0.05);
  return (body && !lines) || rolls;
}

bool Gear(double u, double v) {
  const double r = std::hypot(u, v), a = std::atan2(v, u);
  const double tooth = std::cos(a * 8) > 0.3 ? 0.78 : 0.6;
  return r <= tooth && r >= 0.24;
}

bool Taiji(double u, double v) {
  const double R = 0.78, r = std::hypot(u, v);
  if (r > R) return false;
  if (r > R - 0.12) return true;  // the rim
  bool dark = u < 0;
  if (InDisc(u, v, 0, -R / 2, R / 2)) dark = true;
  if (InDisc(u, v, 0, R / 2, R / 2)) dark = false;
  if (InDisc(u, v, 0, -R / 2, 0.12)) dark = false;
  if (InDisc(u, v, 0, R / 2, 0.12)) dark = true;
  return dark;
}

Mask Pictogram(const Shape& shape, int size) {
  return skin::Cover(size, size, [&](double x, double y) { return shape(x / size * 2 - 1, y / size * 2 - 1); });
}

// One round button, up or down.
Canvas Button(const Mask& picture, bool down) {
  Canvas c(kButton, kButton);
  const double cx = kButton / 2.0, cy = kButton / 2.0, outer = kButton / 2.0 - 0.5, face = outer - 4;
  const int shift = down ? 1 : 0;
  for (int y = 0; y < kButton; ++y) {
    for (int x = 0; x < kButton; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
      if (r > outer) continue;
      // Light from the top left; pressed, the rim is shaded the other way.
      const double light = (-(dx + dy) / (r + 1e-6)) * (down ? -1 : 1);
      if (r > face) {
        const double t = (r - face) / (outer - face);
        Colour rim = light > 0 ? Mix(skin::kBronze, skin::kBronzeLit, light * (1 - t) + 0.1)
                               : Mix(skin::kBronze, skin::kBronzeDark, -light * 0.8 + t * 0.2);
        if (r > outer - 1) rim = Mix(rim, skin::kBronzeDark, 0.6);
        c.Set(x, y, rim);
      } else {
        // The lacquer face, a dome lit from the top left.
        const double fx = dx - shift, fy = dy - shift;
        const double glow = std::clamp(1 - std::hypot(fx + face * 0.35, fy + face * 0.35) / (face * 1.6), 0.0, 1.0);
        c.Set(x, y, Mix(skin::kLacquerLow, Colour{176, 40, 36}, glow));
      }
    }
  }
  const int p = picture.w, off = (kButton - p) / 2 + shift;
  c.Gild(picture, off, off, down ? 0.0 : 0.2);
  if (down) {
    for (int y = 0; y < kButton; ++y) {
      for (int x = 0; x < kButton; ++x) {
        if (c.Opaque(x, y)) c.Set(x, y, Scale(c.At(x, y), 0.75));
      }
    }
  }
  return c;
}

Canvas Bar(skin::Lettering& letters) {
  Canvas c(kBarW, kBarH);
  c.Lacquer(0, 0, kBarW, kBarH, Colour{132, 22, 24}, Colour{70, 8, 12});
  // A band of darker lacquer behind the buttons, set off by a bronze line.
  const int bandL = kButtonsLeft - 5, bandR = kButtonsLeft + 6 * kButtonStep + kButton + 5;
  c.Lacquer(bandL, 6, bandR, kBarH - 4, Colour{96, 14, 18}, Colour{52, 6, 10});
  c.Inlay(bandL, 6, bandR, kBarH - 4, 0, 4);
  c.Inlay(bandL, 6, bandR, kBarH - 4, 2, 4);
  // The rim: raised along the top, a thin edge at the foot.
  for (int x = 0; x < kBarW; ++x) {
    for (int y = 0; y < 4; ++y) {
      c.Set(x, y, Mix(y < 2 ? skin::kBronzeLit : skin::kBronze, skin::kBronzeDark, y == 0 ? 0.5 : 0.1 * y));
    }
    c.Set(x, kBarH - 1, skin::kBronzeDark);
    c.Set(x, kBarH - 2, Mix(skin::kBronze, skin::kBronzeDark, 0.4));
  }
  c.Inlay(0, 4, kBarW, kBarH - 2, 1, 0);
  // A sunk socket under every button, so its rim stands out.
  for (int i = 0; i < 7; ++i) {
    const double cx = kButtonsLeft + i * kButtonStep + kButton / 2.0, cy = kButtonTop + kButton / 2.0;
    for (int y = kButtonTop - 3; y < kButtonTop + kButton + 3; ++y) {
      for (int x = static_cast<int>(cx) - 21; x < static_cast<int>(cx) + 21; ++x) {
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (r <= kButton / 2.0 + 2.5) c.Blend(x, y, skin::kHollow, r > kButton / 2.0 + 1.5 ? 0.4 : 0.85);
      }
    }
  }
  // The slots with their keys engraved below.
  const char32_t keys[] = {U'Z', U'X', U'C', U'A', U'S', U'D', U'F', U'G'};
  for (int k = 1; k <= 8; ++k) {
    const int x0 = SlotLeft(k) - kRecess, y0 = kSlotTop - kRecess;
    c.Hollow(x0, y0, x0 + kSlot + 2 * kRecess, y0 + kSlot + 2 * kRecess, 3);
    const Mask key = letters.Words(std::u32string(1, keys[k - 1]));
    c.GildCentred(key, x0, y0 + kSlot + 2 * kRecess, x0 + kSlot + 2 * kRecess, kBarH - 2);
  }
  // Studs at both ends of the bar.
  for (int x : {6, kBarW - 7}) {
    for (int y = 22; y < 30; ++y) {
      for (int dx = -4; dx <= 4; ++dx) {
        const double r = std::hypot(dx, y + 0.5 - 26);
        if (r <= 3.5) c.Set(x + dx, y, Mix(skin::kBronzeLit, skin::kBronzeDark, (dx + (y - 26) + 4) / 10.0));
      }
    }
  }
  return c;
}

bool MakeBar(const std::string& root) {
  skin::Lettering letters;
  if (!letters.Open(11)) return false;
  const std::string ini = "\\ini\\ui\\bottom\\", mpc = "\\mpc\\ui\\bottom\\";
  if (!skin::WritePicture(root, mpc + "Bar.mpc", {Bar(letters)})) return false;
  if (!WriteIni(root, ini + "Window.ini", Place(0, kBarTop, kBarW, kBarH).Key("Image", mpc + "Bar.mpc"))) return false;

  struct Btn {
    const char* name;
    bool (*shape)(double, double);
  };
  const Btn buttons[] = {{"BtnState", Person}, {"BtnEquip", Armour}, {"BtnGoods", Pouch},   {"BtnMagic", Sword},
                         {"BtnNotes", Scroll}, {"BtnOption", Gear},  {"BtnXiuLian", Taiji}};
  for (int i = 0; i < 7; ++i) {
    const Mask picture = Pictogram(buttons[i].shape, 20);
    const std::string image = mpc + buttons[i].name + ".mpc";
    if (!skin::WritePicture(root, image, {Button(picture, false), Button(picture, true)})) return false;
    const gamedata::IniText button = Place(kButtonsLeft + i * kButtonStep, kButtonTop, kButton, kButton)
                                         .Key("Image", image)
                                         .Key("Sound", "\\sound\\界-取消.wav"_gb)
                                         .Key("Up", 0)
                                         .Key("Down", 1);
    if (!WriteIni(root, ini + buttons[i].name + ".ini", button)) return false;
  }
  for (int k = 1; k <= 8; ++k) {
    const gamedata::IniText slot = Place(SlotLeft(k), kSlotTop, kSlot, kSlot).Key("Color", "250,236,180");
    if (!WriteIni(root, ini + "Item" + std::to_string(k) + ".ini", slot)) return false;
  }
  return true;
}

// --- the column -------------------------------------------------------------

Canvas ColumnFrame() {
  Canvas c(kColumnW, kColumnH);
  c.Lacquer(0, 0, kColumnW, kColumnH);
  c.Rim(0, 0, kColumnW, kColumnH, 3, 4);
  // Bronze bands above and below the tubes hold them.
  for (int band : {kTubeTop - 6, kTubeTop + kTubeH}) {
    for (int y = band; y < band + 6; ++y) {
      for (int x = 3; x < kColumnW - 3; ++x) {
        const double t = static_cast<double>(y - band) / 5;
        c.Set(x, y, Mix(skin::kBronzeLit, skin::kBronzeDark, t * 0.8 + x / 80.0));
      }
    }
  }
  for (int left : kTubeLeft) {
    // The glass: dark, with a faint sheen down its left side.
    for (int y = kTubeTop; y < kTubeTop + kTubeH; ++y) {
      for (int x = left - 1; x < left + kTubeW + 1; ++x) {
        const double u = (x + 0.5 - left) / kTubeW;
        const Colour glass = Mix(Colour{16, 14, 22}, Colour{70, 74, 92}, std::exp(-std::pow((u - 0.25) * 6, 2)) * 0.7);
        c.Set(x, y, x < left || x >= left + kTubeW ? Colour{10, 6, 6} : glass);
      }
    }
  }
  return c;
}

// One frame of a tube's liquid: shaded as a cylinder, with a slow swirl and
// bubbles that rise half the tube over the eight frames and so loop.
Canvas Liquid(Colour base, Colour light, int frame) {
  Canvas c(kTubeW, kTubeH);
  const double phase = static_cast<double>(frame) / kLiquidFrames;
  const int period = kTubeH / 2;
  struct Bubble {
    double x, y, r;
  };
  const Bubble bubbles[] = {{2.5, 8, 1.1}, {6.0, 27, 0.9}, {4.5, 39, 1.3}, {6.8, 15, 0.8}};
  for (int y = 0; y < kTubeH; ++y) {
    for (int x = 0; x < kTubeW; ++x) {
      const double u = (x + 0.5) / kTubeW;
      const double round = std::sin(kPi * u);
      const double swirl = 0.08 * std::sin(2 * kPi * ((y + 0.5) / 23.0 + phase) + u * 3);
      Colour col = Mix(Scale(base, 0.45), base, round + swirl);
      col = Mix(col, light, std::exp(-std::pow((u - 0.3) * 7, 2)) * 0.55);
      for (const Bubble& b : bubbles) {
        const double by = std::fmod(b.y - phase * period + period * 4, period);
        for (double shift : {0.0, static_cast<double>(period)}) {
          const double d = std::hypot(x + 0.5 - b.x, y + 0.5 - (by + shift));
          if (d <= b.r + 0.5) col = Mix(col, light, d > b.r - 0.5 ? 0.8 : 0.35);
        }
      }
      c.Set(x, y, col);
    }
  }
  return c;
}

bool MakeColumn(const std::string& root) {
  const std::string ini = "\\ini\\ui\\column\\", mpc = "\\mpc\\ui\\column\\";
  if (!skin::WritePicture(root, mpc + "Column.mpc", {ColumnFrame()})) return false;
  if (!WriteIni(root, ini + "Window.ini", Place(kColumnLeft, kColumnTop, kColumnW, kColumnH))) return false;
  if (!WriteIni(root, ini + "Column.ini", Place(0, 0, kColumnW, kColumnH).Key("Image", mpc + "Column.mpc"))) {
    return false;
  }
  struct Tube {
    const char* name;
    Colour base, light;
  };
  const Tube tubes[] = {{"ColLife", {206, 26, 24}, {255, 150, 120}},
                        {"ColThew", {226, 178, 24}, {255, 242, 150}},
                        {"ColMana", {34, 84, 226}, {150, 196, 255}}};
  for (int i = 0; i < 3; ++i) {
    std::vector<Canvas> frames;
    for (int f = 0; f < kLiquidFrames; ++f) frames.push_back(Liquid(tubes[i].base, tubes[i].light, f));
    const std::string image = mpc + tubes[i].name + ".mpc";
    if (!skin::WritePicture(root, image, frames, kLiquidInterval)) return false;
    const gamedata::IniText meter = Place(kTubeLeft[i], kTubeTop, kTubeW, kTubeH)
                                        .Key("Style", 1)
                                        .Key("Active", 1)
                                        .Key("TransLevel", 26)
                                        .Key("Image", image);
    if (!WriteIni(root, ini + tubes[i].name + ".ini", meter)) return false;
  }
  return true;
}

}  // namespace

bool MakeBottomBar(const std::string& root) { return MakeBar(root) && MakeColumn(root); }

}  // namespace mkgame
