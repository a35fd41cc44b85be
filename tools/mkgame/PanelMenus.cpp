// The in-game menu, the option panel, the message band and the tooltip:
// their layouts in "\ini\ui\system", "\ini\ui\option", "\ini\ui\message"
// and "\ini\ui\tooltip" and their pictures in "\mpc\ui\system",
// "\mpc\ui\option", "\mpc\ui\message" and "\mpc\ui\tooltip".
//
// The menu is a carved lacquer board with four plaques in gold leaf, each
// in an up and a down frame; saving is not offered in the network game, so
// its plaque stands dimmed. The option panel is a scroll board with the
// captions of the two volume rows painted in, jade switches, bronze knobs
// on sunk tracks and the captions of the two translucency switches as
// pictures of their own. The message band is a dark stipple along the top
// of the view, every other pixel clear, so the map shows through it; the
// tooltip a card of old parchment.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

const char* const kClick = "\\sound\\界-取消.wav"_gb;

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

void Darken(Canvas& c, double k) {
  for (int y = 0; y < c.H(); ++y) {
    for (int x = 0; x < c.W(); ++x) {
      if (c.Opaque(x, y)) c.Set(x, y, Scale(c.At(x, y), k));
    }
  }
}

Canvas Board(int w, int h) {
  Canvas c(w, h);
  c.Lacquer(0, 0, w, h);
  c.Rim(0, 0, w, h, 5, 8);
  c.Inlay(0, 0, w, h, 7, 8);
  return c;
}

// A plaque with its words in gold, up or pressed; a dimmed one is darker
// and its gold duller in both frames.
Canvas Plaque(skin::Lettering& letters, const std::u32string& words, int w, int h, bool down, bool dimmed) {
  Canvas c(w, h);
  c.Lacquer(0, 0, w, h, Colour{120, 20, 24}, Colour{64, 8, 12});
  c.Rim(0, 0, w, h, 3, 5, down);
  c.Inlay(0, 0, w, h, 4, 5);
  const Mask m = letters.Words(words);
  const int shift = down ? 1 : 0;
  c.GildCentred(m, shift, shift, w + shift, h + shift, down || dimmed ? 0.0 : 0.2);
  if (down) Darken(c, 0.8);
  if (dimmed) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Colour p = c.At(x, y);
        const double grey = (p.r + p.g + p.b) / 3;
        c.Set(x, y, Scale(Mix(p, Colour{grey, grey, grey}, 0.6), 0.6));
      }
    }
  }
  return c;
}

// --- the menu ---------------------------------------------------------------

constexpr int kMenuLeft = 220, kMenuTop = 96, kMenuW = 200, kMenuH = 236;
constexpr int kPlaqueW = 150, kPlaqueH = 36, kPlaqueTop = 28, kPlaqueStep = 48;

bool MakeSystem(const std::string& root, skin::Lettering& letters) {
  const std::string ini = "\\ini\\ui\\system\\", mpc = "\\mpc\\ui\\system\\";
  if (!skin::WritePicture(root, mpc + "Board.mpc", {Board(kMenuW, kMenuH)}) ||
      !WriteIni(root, ini + "Window.ini", Place(kMenuLeft, kMenuTop, kMenuW, kMenuH).Key("Image", mpc + "Board.mpc"))) {
    return false;
  }
  struct Row {
    const char* file;
    std::u32string words;
    bool dimmed;
  };
  const Row rows[] = {{"SaveLoad", U"保存进度", true},
                      {"Option", U"游戏设置", false},
                      {"Return", U"返回游戏", false},
                      {"Quit", U"退出游戏", false}};
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    const std::string image = mpc + r.file + ".mpc";
    if (!skin::WritePicture(root, image,
                            {Plaque(letters, r.words, kPlaqueW, kPlaqueH, false, r.dimmed),
                             Plaque(letters, r.words, kPlaqueW, kPlaqueH, !r.dimmed, r.dimmed)})) {
      return false;
    }
    const gamedata::IniText button = Place((kMenuW - kPlaqueW) / 2, kPlaqueTop + i * kPlaqueStep, kPlaqueW, kPlaqueH)
                                         .Key("Image", image)
                                         .Key("Sound", kClick)
                                         .Key("Up", 0)
                                         .Key("Down", 1);
    if (!WriteIni(root, ini + r.file + ".ini", button)) return false;
  }
  return true;
}

// --- the option panel -------------------------------------------------------

constexpr int kOptLeft = 160, kOptTop = 80, kOptW = 320, kOptH = 270;
constexpr int kRollH = 14;  // the scroll's rolls at top and foot
constexpr int kBox = 24;
constexpr int kRowMusic = 40, kRowSound = 84, kRowShadow = 136, kRowPlayer = 176;
constexpr int kCaptionLeft = 28, kBoxLeft = 82, kTrackLeft = 124, kTrackW = 168, kTrackH = 18;
constexpr int kKnobW = 14, kKnobH = 24;
constexpr int kLabelLeft = 120, kLabelW = 140;
constexpr int kReturnW = 110, kReturnH = 34, kReturnTop = 218;

// The paper of a hanging scroll between two lacquered rolls.
Canvas ScrollBoard(skin::Lettering& letters) {
  Canvas c(kOptW, kOptH);
  const Colour paper{226, 212, 176}, aged{198, 176, 130};
  for (int y = kRollH; y < kOptH - kRollH; ++y) {
    for (int x = 8; x < kOptW - 8; ++x) {
      const double edge = std::min({x - 8, kOptW - 9 - x, y - kRollH, kOptH - kRollH - 1 - y}) / 18.0;
      const double fibre = 0.5 + 0.5 * std::sin(x * 0.37 + std::sin(y * 0.11) * 3) * std::sin(y * 0.23 + x * 0.05);
      c.Set(x, y, Mix(aged, paper, std::min(1.0, edge) * 0.8 + fibre * 0.1));
    }
  }
  // Brocade borders down both sides of the paper.
  for (int y = kRollH; y < kOptH - kRollH; ++y) {
    for (int band : {8, kOptW - 20}) {
      for (int x = band; x < band + 12; ++x) {
        const bool motif = ((x - band) / 3 + y / 3) % 4 == 0;
        c.Set(x, y, motif ? Colour{200, 150, 70} : Colour{96, 34, 30});
      }
    }
  }
  // The rolls: lacquer cylinders with bronze ends.
  for (int top : {0, kOptH - kRollH}) {
    for (int y = top; y < top + kRollH; ++y) {
      const double t = static_cast<double>(y - top) / (kRollH - 1);
      const double round = std::sin(t * 3.14159);
      for (int x = 0; x < kOptW; ++x) {
        const bool end = x < 8 || x >= kOptW - 8;
        const Colour base = end ? skin::kBronze : Colour{120, 22, 24};
        c.Set(x, y, Mix(Scale(base, 0.4), Mix(base, skin::kBronzeLit, end ? 0.3 : 0.1), round));
      }
    }
  }
  // The captions of the volume rows, in ink.
  const Colour ink{48, 30, 20};
  for (const auto& [row, words] : {std::pair{kRowMusic, U"音乐"}, std::pair{kRowSound, U"音效"}}) {
    const Mask m = letters.Words(words);
    const int x0 = kCaptionLeft, y0 = row + (kBox - m.h) / 2;
    for (int y = 0; y < m.h; ++y) {
      for (int x = 0; x < m.w; ++x) c.Blend(x0 + x, y0 + y, ink, m.At(x, y));
    }
  }
  // A red seal in the lower right corner.
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 18; ++x) {
      const bool border = x < 2 || y < 2 || x > 15 || y > 15, cross = (x == 8 || x == 9 || y == 8 || y == 9) && x > 3 && x < 14 && y > 3 && y < 14;
      if (border || cross) c.Blend(kOptW - 46 + x, kOptH - kRollH - 28 + y, Colour{176, 30, 26}, 0.85);
    }
  }
  return c;
}

// A jade switch: a green stone tile, with a gold tick when on (frame 0) and
// bare when off (frame 1).
Canvas Jade(bool on) {
  Canvas c(kBox, kBox);
  for (int y = 0; y < kBox; ++y) {
    for (int x = 0; x < kBox; ++x) {
      const double d = skin::EdgeDistance(x, y, 0, 0, kBox, kBox, 4);
      if (d < 0) continue;
      const double light = 1 - (x + y) / (2.0 * kBox);
      const double veins = 0.5 + 0.5 * std::sin(x * 0.6 + std::sin(y * 0.4) * 2.5);
      Colour jade = Mix(Colour{30, 110, 70}, Colour{130, 210, 160}, light * 0.7 + veins * 0.15);
      if (d < 2) jade = Mix(jade, skin::kBronzeDark, 0.5);
      c.Set(x, y, jade);
    }
  }
  if (on) {
    const Mask tick = skin::Cover(kBox - 8, kBox - 8, [](double x, double y) {
      const auto near = [](double px, double py, double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay, t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - ax - t * dx, py - ay - t * dy) <= 1.6;
      };
      return near(x, y, 2, 8, 6, 13) || near(x, y, 6, 13, 14, 2);
    });
    c.Gild(tick, 4, 4, 0.3);
  }
  return c;
}

Canvas Track() {
  Canvas c(kTrackW, kTrackH);
  c.Hollow(0, 0, kTrackW, kTrackH, 2);
  for (int x = 6; x < kTrackW - 6; ++x) {
    c.Set(x, kTrackH / 2 - 1, Colour{14, 4, 4});
    c.Set(x, kTrackH / 2, Colour{80, 44, 24});
  }
  return c;
}

Canvas Knob(bool down) {
  Canvas c(kKnobW, kKnobH);
  for (int y = 0; y < kKnobH; ++y) {
    for (int x = 0; x < kKnobW; ++x) {
      const double t = static_cast<double>(x) / (kKnobW - 1);
      c.Set(x, y, Mix(skin::kBronzeLit, skin::kBronze, t));
    }
  }
  c.Rim(0, 0, kKnobW, kKnobH, 2, 2, down);
  for (int ridge : {4, 7, 10}) {
    for (int y = 5; y < kKnobH - 5; ++y) {
      c.Set(ridge, y, skin::kBronzeDark);
      c.Set(ridge + 1, y, skin::kBronzeLit);
    }
  }
  if (down) Darken(c, 0.8);
  return c;
}

// A caption picture in ink on clear ground, for the paper behind it.
Canvas Caption(skin::Lettering& letters, const std::u32string& words) {
  const Mask m = letters.Words(words);
  Canvas c(kLabelW, kBox);
  const int x0 = 0, y0 = (kBox - m.h) / 2;
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w && x0 + x < kLabelW; ++x) {
      if (m.At(x, y) > 0.35) c.Set(x0 + x, y0 + y, Colour{48, 30, 20});
    }
  }
  return c;
}

bool MakeOption(const std::string& root, skin::Lettering& letters, skin::Lettering& plaque) {
  const std::string ini = "\\ini\\ui\\option\\", mpc = "\\mpc\\ui\\option\\";
  if (!skin::WritePicture(root, mpc + "Board.mpc", {ScrollBoard(letters)}) ||
      !skin::WritePicture(root, mpc + "Jade.mpc", {Jade(true), Jade(false)}) ||
      !skin::WritePicture(root, mpc + "Track.mpc", {Track()}) ||
      !skin::WritePicture(root, mpc + "Knob.mpc", {Knob(false), Knob(true)}) ||
      !skin::WritePicture(root, mpc + "LBShadow.mpc", {Caption(letters, U"阴影半透明")}) ||
      !skin::WritePicture(root, mpc + "LBPlayer.mpc", {Caption(letters, U"人物半透明")}) ||
      !skin::WritePicture(root, mpc + "Return.mpc",
                          {Plaque(plaque, U"返回", kReturnW, kReturnH, false, false),
                           Plaque(plaque, U"返回", kReturnW, kReturnH, true, false)})) {
    return false;
  }
  if (!WriteIni(root, ini + "Window.ini", Place(kOptLeft, kOptTop, kOptW, kOptH).Key("Image", mpc + "Board.mpc"))) {
    return false;
  }
  const auto box = [&](int left, int top) {
    return Place(left, top, kBox, kBox).Key("Image", mpc + "Jade.mpc").Key("Sound", kClick).Key("Checked", 1);
  };
  // Position 0 is the loudest; the far end, Position 99, asks for -2970,
  // which switches the effect off.
  const auto bar = [&](int top) {
    return Place(kTrackLeft, top + (kBox - kTrackH) / 2, kTrackW, kTrackH)
        .Key("Image", mpc + "Track.mpc")
        .Key("Style", 0)
        .Key("Min", 0)
        .Key("Max", 100)
        .Key("Position", 0)
        .Key("LineSize", 1)
        .Key("PageSize", 1)
        .Key("SlideBegin", 0)
        .Key("SlideEnd", kTrackW - kKnobW)
        .Key("SlideBtn", "Knob.ini");
  };
  const gamedata::IniText knob =
      Place(0, (kTrackH - kKnobH) / 2, kKnobW, kKnobH).Key("Image", mpc + "Knob.mpc").Key("Up", 0).Key("Down", 1);
  return WriteIni(root, ini + "CBMusic.ini", box(kBoxLeft, kRowMusic)) &&
         WriteIni(root, ini + "CBSound.ini", box(kBoxLeft, kRowSound)) &&
         WriteIni(root, ini + "SBMusic.ini", bar(kRowMusic)) && WriteIni(root, ini + "SBSound.ini", bar(kRowSound)) &&
         WriteIni(root, ini + "Knob.ini", knob) &&
         WriteIni(root, ini + "CBShadow.ini", box(kCaptionLeft + 54, kRowShadow)) &&
         WriteIni(root, ini + "CBPlayer.ini", box(kCaptionLeft + 54, kRowPlayer)) &&
         WriteIni(root, ini + "LBShadow.ini",
                  Place(kLabelLeft, kRowShadow, kLabelW, kBox).Key("Image", mpc + "LBShadow.mpc")) &&
         WriteIni(root, ini + "LBPlayer.ini",
                  Place(kLabelLeft, kRowPlayer, kLabelW, kBox).Key("Image", mpc + "LBPlayer.mpc")) &&
         WriteIni(root, ini + "BTReturn.ini",
                  Place((kOptW - kReturnW) / 2, kReturnTop, kReturnW, kReturnH)
                      .Key("Image", mpc + "Return.mpc")
                      .Key("Sound", kClick)
                      .Key("Up", 0)
                      .Key("Down", 1));
}

// --- the message band and the tooltip ---------------------------------------

// The band stands over the map at the top of the view, clear of the
// dialogue's frame and portraits (which would hide a message shown during
// a conversation), of the player's figure in the middle, and of the state
// and list panels, which begin below it.
constexpr int kBandLeft = 120, kBandTop = 0, kBandW = 400, kBandH = 26;

Canvas Band() {
  Canvas c(kBandW, kBandH);
  for (int y = 0; y < kBandH; ++y) {
    for (int x = 0; x < kBandW; ++x) {
      const bool rule = y == 0 || y == kBandH - 1;
      if (rule) {
        const double fade = std::min(1.0, std::min(x, kBandW - 1 - x) / 60.0);
        if (fade > 0.2) c.Set(x, y, Mix(skin::kGoldLo, skin::kGoldHi, fade * 0.5));
      } else if ((x + y) % 2 == 0) {
        c.Set(x, y, Colour{20, 12, 10});
      }
    }
  }
  return c;
}

constexpr int kTipLeft = 150, kTipTop = 60, kTipW = 232, kTipH = 160, kPicture = 64;

Canvas Parchment() {
  Canvas c(kTipW, kTipH);
  for (int y = 0; y < kTipH; ++y) {
    for (int x = 0; x < kTipW; ++x) {
      const double d = skin::EdgeDistance(x, y, 0, 0, kTipW, kTipH, 6);
      if (d < 0) continue;
      const double stain = 0.5 + 0.25 * std::sin(x * 0.05 + y * 0.08) + 0.25 * std::sin(x * 0.13 - y * 0.07);
      Colour p = Mix(Colour{92, 66, 40}, Colour{132, 100, 64}, stain);
      if (d < 3) p = Mix(p, Colour{40, 26, 14}, (3 - d) / 3);
      c.Set(x, y, p);
    }
  }
  // The picture's sunk frame.
  c.Hollow(8, 8, 8 + kPicture + 4, 8 + kPicture + 4, 2);
  return c;
}

bool MakeMessageAndTip(const std::string& root) {
  const std::string mini = "\\ini\\ui\\message\\", mmpc = "\\mpc\\ui\\message\\";
  const std::string tini = "\\ini\\ui\\tooltip\\", tmpc = "\\mpc\\ui\\tooltip\\";
  if (!skin::WritePicture(root, mmpc + "Band.mpc", {Band()}) ||
      !skin::WritePicture(root, tmpc + "Card.mpc", {Parchment()})) {
    return false;
  }
  const auto label = [](int left, int top, int width, int height, int font, const char* colour) {
    return Place(left, top, width, height).Key("Font", font).Key("Color", colour);
  };
  return WriteIni(root, mini + "Window.ini",
                  Place(kBandLeft, kBandTop, kBandW, kBandH).Key("Image", mmpc + "Band.mpc")) &&
         WriteIni(root, mini + "Label.ini", label(12, 5, kBandW - 24, 16, 16, "248,216,112")) &&
         WriteIni(root, tini + "Window.ini", Place(kTipLeft, kTipTop, kTipW, kTipH).Key("Image", tmpc + "Card.mpc")) &&
         WriteIni(root, tini + "Image.ini", Place(10, 10, kPicture, kPicture).Key("Alpha", 1)) &&
         WriteIni(root, tini + "Name.ini", label(86, 16, kTipW - 96, 16, 16, "252,240,204")) &&
         WriteIni(root, tini + "Cost.ini", label(86, 44, kTipW - 96, 16, 16, "236,208,160")) &&
         WriteIni(root, tini + "Intro1.ini", label(12, 86, kTipW - 24, 16, 16, "230,220,88")) &&
         WriteIni(root, tini + "Intro2.ini", label(12, 108, kTipW - 24, 44, 16, "240,230,210"));
}

}  // namespace

bool MakePanelMenus(const std::string& root) {
  skin::Lettering plaque, ink;
  if (!plaque.Open(20) || !ink.Open(16)) return false;
  return MakeSystem(root, plaque) && MakeOption(root, ink, plaque) && MakeMessageAndTip(root);
}

}  // namespace mkgame
