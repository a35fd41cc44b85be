// The dialogue panel: its layouts in "\ini\ui\dialog" (the frame
// "Window2.ini", the portraits "Head_1.ini" on the left and "Head_2.ini" on
// the right), their pictures in "\mpc\ui\dialog", the portraits of
// "\mpc\portrait" and the conversations "Talk.txt" of both maps.
//
// The frame is a panel of light silk mounted in red lacquer with a bronze
// rim, its text area five lines of twenty characters of the 20-dot font.
// The portraits are busts painted in code and shaded from the upper left,
// each standing in a bronze frame that rises behind the silk's end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// The frame: 460 x 130, so the text area (30, 15)-(430, 115) holds five
// lines of twenty characters.
constexpr int kFrameLeft = 90, kFrameTop = 288, kFrameW = 460, kFrameH = 130;
constexpr int kTextLeft = 30, kTextTop = 15, kTextW = 400, kTextH = 100;
// The portraits' frames stand on the silk's two ends, their feet behind it.
constexpr int kHeadW = 104, kHeadH = 120, kHeadInset = 6, kHeadSink = 8;
constexpr int kHeadTop = kFrameTop - kHeadH + kHeadSink;
constexpr int kHead1Left = kFrameLeft + 6, kHead2Left = kFrameLeft + kFrameW - kHeadW - 6;
constexpr int kPictureW = kHeadW - 2 * kHeadInset, kPictureH = kHeadH - 2 * kHeadInset;

bool Fail(const std::string& what) {
  std::fprintf(stderr, "mkgame: %s\n", what.c_str());
  return false;
}

bool Write(const std::string& root, const std::string& name, const std::string& text) {
  return gamedata::WriteFile(root, name, text) || Fail("cannot write " + name);
}

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// Smooth value noise, 0 .. 1.
double Noise(double x, double y, std::uint32_t seed) {
  const double ix = std::floor(x), iy = std::floor(y), fx = x - ix, fy = y - iy;
  const auto at = [&](double a, double b) {
    const auto ua = static_cast<std::uint32_t>(static_cast<int>(a)), ub = static_cast<std::uint32_t>(static_cast<int>(b));
    return (Hash((ua * 73856093u) ^ (ub * 19349663u) ^ seed) & 0xFFFF) / 65535.0;
  };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// --- the frame ------------------------------------------------------------------------

// Silk: a fine weave of warp and weft threads over slow clouds of a faint
// pattern, a little darker toward the edges, where the lacquer holds it.
Colour Silk(int x, int y, int w, int h) {
  const Colour base{214, 200, 168}, deep{188, 170, 134};
  const double clouds = Noise(x / 38.0, y / 22.0, 7) * 0.6 + Noise(x / 9.0, y / 7.0, 8) * 0.4;
  Colour c = Mix(base, deep, clouds * 0.7);
  const double weave = ((x & 1) ? 0.025 : -0.02) + ((y & 1) ? 0.02 : -0.015);
  const double edge = std::min({x, y, w - 1 - x, h - 1 - y}) / 14.0;
  return Scale(c, (1 + weave) * (0.9 + 0.1 * std::min(1.0, edge)));
}

Canvas Frame() {
  Canvas c(kFrameW, kFrameH);
  c.Lacquer(0, 0, kFrameW, kFrameH);
  c.Rim(0, 0, kFrameW, kFrameH, 4, 6);
  c.Inlay(0, 0, kFrameW, kFrameH, 6, 6);
  // The silk, sunk a pixel into the lacquer.
  const int x0 = 14, y0 = 8, x1 = kFrameW - 14, y1 = kFrameH - 8;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const bool shadowed = x == x0 || y == y0;
      const Colour s = Silk(x - x0, y - y0, x1 - x0, y1 - y0);
      c.Set(x, y, shadowed ? Scale(s, 0.7) : s);
    }
  }
  // Cloud scrolls in gold on the lacquer at both ends.
  for (const int cx : {7, kFrameW - 8}) {
    for (int k = 0; k < 3; ++k) {
      const int cy = 34 + k * 31;
      const Mask m = skin::Cover(7, 7, [](double x, double y) {
        const double r = std::hypot(x - 3.5, y - 3.5);
        return r <= 3.3 && (r >= 2 || std::hypot(x - 4.2, y - 3.0) <= 0.9);
      });
      c.Gild(m, cx - 3, cy - 3, 0.1);
    }
  }
  return c;
}

// A bronze frame round an open window, its foot hidden behind the silk.
Canvas HeadFrame() {
  Canvas c(kHeadW, kHeadH);
  c.Lacquer(0, 0, kHeadW, kHeadH, Colour{120, 20, 24}, Colour{70, 8, 12});
  c.Rim(0, 0, kHeadW, kHeadH, 4, 6);
  c.Inlay(0, 0, kHeadW, kHeadH, 5, 6);
  for (int y = kHeadInset; y < kHeadH - kHeadInset; ++y) {
    for (int x = kHeadInset; x < kHeadW - kHeadInset; ++x) c.Clear(x, y);
  }
  return c;
}

// --- portraits ------------------------------------------------------------------------

constexpr double kLight[3] = {-0.48, -0.56, 0.67};

// Paints shapes shaded as rounded bodies, lit from the upper left, each
// with 4 x 4 samples a pixel for smooth edges.
class Bust {
 public:
  explicit Bust(Colour backdrop) : c_(kPictureW, kPictureH) {
    for (int y = 0; y < kPictureH; ++y) {
      for (int x = 0; x < kPictureW; ++x) {
        const double d = std::hypot(x - kPictureW * 0.35, y - kPictureH * 0.3) / kPictureH;
        c_.Set(x, y, Scale(Mix(backdrop, Scale(backdrop, 0.35), d), 0.94 + 0.06 * Noise(x / 6.0, y / 6.0, 3)));
      }
    }
  }

  // An ellipse, shaded as half a ball.
  void Ball(double cx, double cy, double rx, double ry, Colour colour, double gloss = 0.3) {
    Paint([=](double x, double y, double& nx, double& ny) {
      nx = (x - cx) / rx, ny = (y - cy) / ry;
      return nx * nx + ny * ny <= 1;
    }, colour, gloss);
  }
  // Any shape; its box gives the shading a rounded body.
  void Shape(const std::function<bool(double, double)>& inside, double x0, double y0, double x1, double y1,
             Colour colour, double gloss = 0.2) {
    Paint([=](double x, double y, double& nx, double& ny) {
      nx = (x - (x0 + x1) / 2) / ((x1 - x0) / 2 + 1e-6), ny = (y - (y0 + y1) / 2) / ((y1 - y0) / 2 + 1e-6);
      nx = std::clamp(nx, -1.0, 1.0), ny = std::clamp(ny, -1.0, 1.0);
      return inside(x, y);
    }, colour, gloss);
  }
  void Poly(const std::vector<std::pair<double, double>>& p, Colour colour, double gloss = 0.2) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& [x, y] : p) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Shape([&p](double x, double y) {
      bool in = false;
      for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first) {
          in = !in;
        }
      }
      return in;
    }, x0, y0, x1, y1, colour, gloss);
  }
  // A thick stroke.
  void Stroke(double ax, double ay, double bx, double by, double width, Colour colour) {
    Shape([=](double x, double y) {
      const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
      return std::hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2;
    }, std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width, std::max(ay, by) + width, colour,
          0);
  }

  // The face: eyes under brows, a nose's shadow and a mouth.
  void Face(double cx, double cy, double scale, Colour skin, bool female, bool stern = false) {
    const Colour ink{36, 24, 20};
    for (const double side : {-1.0, 1.0}) {
      const double ex = cx + side * 6 * scale, ey = cy - 1 * scale;
      Ball(ex, ey, 2.6 * scale, (female ? 1.5 : 1.2) * scale, Colour{244, 238, 228}, 0);
      Ball(ex + 0.4 * scale, ey, 1.2 * scale, 1.2 * scale, ink, 0);
      const double tilt = stern ? 1.2 : -0.4;
      Stroke(ex - side * 3 * scale, ey - 4 * scale + tilt * scale, ex + side * 2.5 * scale, ey - 4.5 * scale, 1.3 * scale,
             female ? Scale(ink, 1.6) : ink);
    }
    Stroke(cx + 0.5 * scale, cy + 1 * scale, cx + 1.5 * scale, cy + 6 * scale, 1.2 * scale, Scale(skin, 0.72));
    Stroke(cx - 3 * scale, cy + 10 * scale, cx + 3 * scale, cy + 10 * scale, 1.2 * scale,
           female ? Colour{170, 60, 60} : Scale(skin, 0.6));
  }

  const Canvas& Picture() const { return c_; }

 private:
  void Paint(const std::function<bool(double, double, double&, double&)>& at, Colour colour, double gloss) {
    for (int y = 0; y < kPictureH; ++y) {
      for (int x = 0; x < kPictureW; ++x) {
        int n = 0;
        double sx = 0, sy = 0;
        for (int j = 0; j < 4; ++j) {
          for (int i = 0; i < 4; ++i) {
            double nx = 0, ny = 0;
            if (!at(x + (i + 0.5) / 4, y + (j + 0.5) / 4, nx, ny)) continue;
            ++n, sx += nx, sy += ny;
          }
        }
        if (!n) continue;
        const double nx = sx / n, ny = sy / n, nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double light = nx * kLight[0] + ny * kLight[1] + nz * kLight[2];
        const Colour lit = Scale(colour, 0.62 + 0.5 * std::max(0.0, light));
        const Colour shone = Mix(lit, Colour{255, 250, 236}, gloss * std::pow(std::max(0.0, light), 12));
        c_.Blend(x, y, shone, n / 16.0);
      }
    }
  }

  Canvas c_;
};

enum class HairStyle { Topknot, Bun, Long, Cap, Bandana, Headband, Bald };

struct Sitter {
  const char* file;
  Colour backdrop, robe, trim, skin, hair;
  HairStyle style;
  bool female = false;
  bool beard = false;       // a long white beard
  bool stubble = false;     // a dark, short one and a scar
  bool hilt = false;        // a sword hilt over the shoulder
  bool apron = false;       // a smith's leather apron
  bool fur = false;         // a fur collar
};

Canvas Portrait(const Sitter& s) {
  Bust b(s.backdrop);
  const double cx = kPictureW / 2.0, headY = 44, headR = 17;
  if (s.hilt) {
    b.Stroke(cx + 20, 90, cx + 34, 30, 5, Colour{110, 70, 40});
    b.Stroke(cx + 27, 50, cx + 40, 56, 4, Colour{196, 150, 70});
  }
  // Long hair falls behind the shoulders.
  if (s.style == HairStyle::Long) b.Poly({{cx - 20, 36}, {cx + 20, 36}, {cx + 24, 90}, {cx - 24, 90}}, s.hair, 0.1);
  // Shoulders and robe, then the crossed collar of the robe.
  b.Ball(cx, kPictureH + 18, 46, 44, s.robe, 0.15);
  b.Poly({{cx - 14, 70}, {cx, 92}, {cx + 14, 70}, {cx + 8, 70}, {cx, 82}, {cx - 8, 70}}, s.trim, 0.1);
  if (s.fur) {
    for (int k = 0; k < 9; ++k) b.Ball(cx - 30 + k * 7.5, 74 + std::abs(k - 4) * 1.5, 6, 5, Colour{120, 96, 70}, 0.05);
  }
  if (s.apron) b.Poly({{cx - 18, 78}, {cx + 18, 78}, {cx + 22, kPictureH}, {cx - 22, kPictureH}}, Colour{110, 70, 40});
  // The neck and the head.
  b.Ball(cx, 66, 7, 9, Scale(s.skin, 0.9), 0.05);
  b.Ball(cx, headY, headR - 2, headR + 1, s.skin, 0.25);
  for (const double side : {-1.0, 1.0}) b.Ball(cx + side * (headR - 1), headY + 2, 3, 4.5, Scale(s.skin, 0.92), 0.1);
  // Hair.
  const auto cap = [&](double drop) {
    b.Shape([=](double x, double y) {
      return std::hypot((x - cx) / (headR + 0.5), (y - headY + 2) / (headR + 2)) <= 1 && y < headY - drop;
    }, cx - headR, headY - headR - 3, cx + headR, headY, s.hair, 0.35);
  };
  switch (s.style) {
    case HairStyle::Topknot:
      cap(6);
      b.Ball(cx, headY - headR - 3, 6, 5, s.hair, 0.4);
      b.Stroke(cx - 7, headY - headR - 3, cx + 7, headY - headR - 3, 2, s.trim);
      break;
    case HairStyle::Bun:
      cap(5);
      b.Ball(cx + 3, headY - headR - 2, 8, 6, s.hair, 0.4);
      b.Stroke(cx - 10, headY - headR + 2, cx + 16, headY - headR - 7, 1.6, Colour{220, 190, 90});
      b.Ball(cx - 10, headY - headR + 2, 2.2, 2.2, Colour{200, 60, 70}, 0.4);
      break;
    case HairStyle::Long:
      cap(4);
      break;
    case HairStyle::Cap:
      b.Shape([=](double x, double y) {
        return std::abs(x - cx) <= headR - 1 && y >= headY - headR - 8 && y <= headY - 7;
      }, cx - headR, headY - headR - 8, cx + headR, headY - 7, s.hair, 0.3);
      for (const double side : {-1.0, 1.0}) b.Stroke(cx + side * (headR - 1), headY - 12, cx + side * (headR + 9), headY - 8, 3, s.hair);
      break;
    case HairStyle::Bandana:
      cap(6);
      b.Shape([=](double x, double y) {
        return std::hypot((x - cx) / (headR + 1), (y - headY + 1) / (headR + 2)) <= 1 && y < headY - 7 && y > headY - 15;
      }, cx - headR, headY - 15, cx + headR, headY - 7, s.trim, 0.2);
      b.Poly({{cx + headR - 2, headY - 12}, {cx + headR + 10, headY - 4}, {cx + headR + 6, headY}}, s.trim);
      break;
    case HairStyle::Headband:
      cap(7);
      b.Stroke(cx - headR + 1, headY - 9, cx + headR - 1, headY - 9, 3, s.trim);
      break;
    case HairStyle::Bald:
      b.Stroke(cx - headR + 2, headY - 4, cx - headR + 4, headY - 12, 3, s.hair);
      b.Stroke(cx + headR - 2, headY - 4, cx + headR - 4, headY - 12, 3, s.hair);
      break;
  }
  b.Face(cx, headY + 1, 1.0, s.skin, s.female, s.stubble);
  if (s.beard) {
    b.Poly({{cx - 12, headY + 8}, {cx + 12, headY + 8}, {cx + 6, headY + 40}, {cx, headY + 46}, {cx - 6, headY + 40}},
           s.hair, 0.15);
    b.Ball(cx, headY + 10, 6, 2.2, Scale(s.skin, 0.8), 0);  // the mouth under the moustache
    for (const double side : {-1.0, 1.0}) b.Stroke(cx + side * 2, headY + 8, cx + side * 11, headY + 13, 2.2, s.hair);
  }
  if (s.stubble) {
    b.Shape([=](double x, double y) {
      return std::hypot((x - cx) / (headR - 3), (y - headY - 6) / 12) <= 1 && y > headY + 6;
    }, cx - headR, headY + 6, cx + headR, headY + 18, Mix(s.skin, s.hair, 0.55), 0);
    b.Stroke(cx - 9, headY - 6, cx - 3, headY + 6, 1.3, Colour{150, 60, 50});
  }
  return b.Picture();
}

const Sitter kSitters[] = {
    // The elder: white topknot and a long white beard, a grey-blue robe.
    {"elder.mpc", {70, 84, 96}, {96, 108, 124}, {200, 196, 180}, {226, 186, 150}, {236, 234, 228}, HairStyle::Topknot,
     false, true},
    // The smith: bald with a headband, broad, soot and a leather apron.
    {"smith.mpc", {96, 54, 30}, {120, 84, 60}, {80, 50, 30}, {196, 140, 100}, {40, 30, 26}, HairStyle::Headband,
     false, false, false, false, true},
    // The swordswoman: a bun with a hairpin, a red robe, a sword's hilt.
    {"swordswoman.mpc", {60, 70, 90}, {170, 40, 48}, {236, 214, 170}, {240, 200, 170}, {30, 24, 28}, HairStyle::Bun,
     true, false, false, true},
    // The bandit chief: a red bandana, a scar, stubble and a fur collar.
    {"bandit.mpc", {50, 40, 36}, {60, 56, 50}, {150, 30, 30}, {190, 140, 104}, {30, 24, 20}, HairStyle::Bandana, false,
     false, true, false, false, true},
    // The four classes: the wanderer, the heroine, the swordsman, the scholar.
    {"wanderer.mpc", {62, 80, 70}, {84, 100, 120}, {210, 200, 170}, {228, 180, 140}, {34, 28, 24}, HairStyle::Topknot},
    {"heroine.mpc", {80, 64, 90}, {60, 130, 100}, {230, 226, 200}, {244, 206, 176}, {24, 20, 24}, HairStyle::Long,
     true},
    {"swordsman.mpc", {70, 70, 84}, {220, 220, 214}, {90, 96, 130}, {232, 190, 150}, {28, 24, 22}, HairStyle::Topknot,
     false, false, false, true},
    {"scholar.mpc", {90, 80, 56}, {200, 190, 150}, {110, 90, 60}, {236, 198, 164}, {30, 26, 22}, HairStyle::Cap},
};

// --- conversations --------------------------------------------------------------------

// "Talk.txt" of one map: sections of numbered pages with the portraits
// of the pages that change them.
struct TalkPage {
  const char* text;
  const char* head;  // "" keeps the parity's portrait
};

std::string Name(const char* who) { return std::string("<color=Yellow>") + who + "<color=Black>" + "："_gb + "<enter>"; }
std::string Warn(const char* text) { return std::string("<color=Red>") + text + "<color=Black>"; }

std::string TalkText(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& sections) {
  gamedata::IniText ini;
  for (const auto& [name, pages] : sections) {
    ini.Section(name);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      ini.Key(n, pages[i].first);
      if (!pages[i].second.empty()) ini.Key("head" + n, pages[i].second);
    }
  }
  return ini.Text();
}

// The valley's elder: the bandits in the fort, told over five pages; the
// third fills three screenfuls and keeps the elder's portrait.
std::string ValleyTalk() {
  const std::string elder = Name("村长"_gb), you = Name("你"_gb), chief = Name("黑风寨主"_gb);
  return TalkText({{"elder",
                    {{elder + "后生，你总算来了。这河谷原本太平，可自从山贼占了西北的古堡，村里就没过上一天安生日子。"_gb,
                      "elder.mpc"},
                     {you + "老人家莫急，山贼有多少人？领头的又是谁？"_gb, "wanderer.mpc"},
                     {elder +
                          "领头的叫黑风寨主，原是官府通缉的大盗，十年前带着一伙亡命之徒流窜到这里。"
                          "他们白天躲在古堡里，夜里下山抢粮抢牲口，谁敢反抗，就烧谁的房子。"
                          "村里的青壮年去过两回，都被打了回来，王伯的儿子到现在还躺在床上。"_gb +
                          Warn("古堡里有弓手守着，箭无虚发，千万别在空地上跟他们硬拼！"_gb) +
                          "<enter>"
                          "要是你真想去，就先到王伯那里讨钥匙，古堡的门是他当年亲手锁上的。"
                          "进了门贴着墙根走，等弓手换箭的工夫再冲上去。"_gb,
                      ""},
                     {chief + "（村长学着他的腔调）谁敢上山，就叫他有来无回！"_gb, "bandit.mpc"},
                     {elder + "去吧，孩子。"_gb + Warn("天黑以后河东的狼群会出来觅食，过桥时当心！"_gb), "elder.mpc"}}}});
}

// The arena's keeper: the rules of the ring over five pages; the third
// fills three screenfuls and keeps the keeper's portrait.
std::string ArenaTalk() {
  const std::string keeper = Name("场主"_gb), hero = Name("女侠"_gb), smith = Name("铁匠"_gb);
  return TalkText({{"elder",
                    {{keeper + "欢迎来到竞技场！八方的好汉都在这里比武论高下。"_gb, "elder.mpc"},
                     {hero + "听说这里的规矩很严？"_gb, "swordswoman.mpc"},
                     {keeper +
                          "规矩只有三条：一不许伤及看客，二不许暗箭伤人，三胜负由擂台说了算。"
                          "打倒对手一次记一分，先到限数的一方获胜。倒下了也不要紧，片刻之后就能在起点重新站起来，"
                          "只是身上的东西会掉落一地，被别人捡去可就怨不得谁了。"_gb +
                          Warn("池塘边有尖刺和毒沼，踩上去可不是闹着玩的！"_gb) +
                          "<enter>"
                          "广场东南的草丛里常有灰狼出没，嫌擂台上不过瘾的，可以去那里练练手。"_gb,
                      ""},
                     {smith + "兵器钝了就来找我，保管磨得削铁如泥！"_gb, "smith.mpc"},
                     {keeper + "好了，去吧！"_gb + Warn("刀剑无眼，各自小心！"_gb), "elder.mpc"}}}});
}

gamedata::IniText Widget(const char* kind, int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Kind", kind).Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

}  // namespace

bool MakeDialogue(const std::string& root) {
  const std::string ini = "\\ini\\ui\\dialog\\", mpc = "\\mpc\\ui\\dialog\\";
  if (!skin::WritePicture(root, mpc + "Window2.mpc", {Frame()}) ||
      !skin::WritePicture(root, mpc + "Head.mpc", {HeadFrame()})) {
    return false;
  }
  for (const Sitter& s : kSitters) {
    if (!skin::WritePicture(root, std::string("\\mpc\\portrait\\") + s.file, {Portrait(s)})) return false;
  }
  static_assert(kTextLeft == 30 && kTextTop == 15 && kFrameW - 60 == kTextW && kFrameH - 30 == kTextH);
  const auto head = [&](int left) {
    return Widget("Picture", left, kHeadTop, kHeadW, kHeadH)
        .Key("ImgLeft", kHeadInset)
        .Key("ImgTop", kHeadInset)
        .Key("ImgWidth", kPictureW)
        .Key("ImgHeight", kPictureH)
        .Key("Frame", mpc + "Head.mpc");
  };
  if (!Write(root, ini + "Window2.ini",
             Widget("Window", kFrameLeft, kFrameTop, kFrameW, kFrameH).Key("Name", "Talk").Key("Image", mpc + "Window2.mpc").Text()) ||
      !Write(root, ini + "Head_1.ini", head(kHead1Left).Text()) || !Write(root, ini + "Head_2.ini", head(kHead2Left).Text())) {
    return false;
  }
  return Write(root, "\\script\\Map\\valley\\Talk.txt", ValleyTalk()) &&
         Write(root, "\\script\\Map\\arena\\Talk.txt", ArenaTalk());
}

}  // namespace mkgame
