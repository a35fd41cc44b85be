// What the demo gives the local player: goods files and their icons in
// "\ini\goods" and "\mpc\goods", the icons of the martial arts in
// "\mpc\magic", the network game's art list "\Net\magic.ini", the level
// table, the spectator's eye and the six player keys of each class's record.
// The scripts of the script item and of the pick-up objects are written with
// the demo's other scripts (Scripts.h).
// Icons are painted in code: shapes shaded from the upper left with a dark
// outline, 32 by 32.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/DemoPlayerData.h"
#include "gamedata/GameTree.h"
#include "gamedata/PlayerData.h"
#include "gamedata/SpritePainter.h"
#include "mkgame/Generators.h"
#include "mkgame/PlayerContent.h"

namespace mkgame {
namespace {

using gamedata::Rgba;

// Paints the goods and martial-arts icons from simple shapes and writes them beside the text files
// that go with them. Each picture function makes an Icon, lays shapes on it from back to front and
// ends with File(), which outlines and encodes it. MakePlayerContent goes through the two demo
// lists twice, the second time with g_iconScale at 2 for the tooltip's pictures, then writes the
// single files. AddPlayerKeys comes last and edits records already on disk. A failed write stops
// the writes after it and makes the result false.
constexpr int kIcon = 32;

struct Rgb {
  double r, g, b;
};

// The shade multiplies each channel and the clamp keeps it within a byte: 200 at shade 1.35 is 270
// and is stored as 255. Alpha 255 is what marks a pixel as painted for Outline.
Rgba Pixel(Rgb c, double shade) {
  const auto ch = [shade](double v) { return static_cast<std::uint8_t>(std::clamp(v * shade, 0.0, 255.0)); };
  return Rgba{ch(c.r), ch(c.g), ch(c.b), 255};
}

// A square picture with shapes painted in order; each shape is a test of
// the pixel centre and a colour, shaded by the light from the upper left
// over the shape's own box.
// Painted at g_iconScale times its size (the tooltip's pictures), the
// shapes keep their places in the 32-pixel design.
int g_iconScale = 1;

// Later shapes replace earlier pixels without blending, so the order of calls is the stacking
// order. g_iconScale is read once, in the constructor; a change reaches only icons made
// afterwards. Outline relies on pixels that no shape covered having alpha 0.
class Icon {
 public:
  explicit Icon(int size = kIcon)
      : scale_(g_iconScale), size_(size * scale_), pixels_(static_cast<std::size_t>(size_) * size_) {}

  // The first pass finds the box of the covered pixels, the second paints them, with the shade
  // falling from 1 + gloss at the box's upper left to 1 - gloss at its lower right: 1.35 to 0.65
  // for a gloss of 0.35. The test gets design coordinates: at scale 2, pixel 21 has its centre at
  // 21.5 and is tested at 10.75.
  void Shape(const std::function<bool(double, double)>& design, Rgb colour, double gloss = 0.35) {
    const double k = scale_;
    const auto inside = [&](double x, double y) { return design(x / k, y / k); };
    int x0 = size_, y0 = size_, x1 = -1, y1 = -1;
    for (int y = 0; y < size_; ++y) {
      for (int x = 0; x < size_; ++x) {
        if (!inside(x + 0.5, y + 0.5)) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // A shape that covers no pixel centre leaves x1 at -1 and the picture as it was.
    if (x1 < 0) return;
    // At least 1, so that a shape one pixel wide or high does not divide by zero.
    const double w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (!inside(x + 0.5, y + 0.5)) continue;
        const double t = ((x - x0) / w + (y - y0) / h) / 2;  // 0 upper left .. 1 lower right
        At(x, y) = Pixel(colour, 1 + gloss - 2 * gloss * t);
      }
    }
  }
  void Ellipse(double cx, double cy, double rx, double ry, Rgb c, double gloss = 0.35) {
    Shape([=](double x, double y) { return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1; }, c, gloss);
  }
  // Both ends count as inside, but pixel centres lie at halves: at scale 1 a box from 13 to 19
  // fills the six columns 13 to 18.
  void Box(double x0, double y0, double x1, double y1, Rgb c, double gloss = 0.3) {
    Shape([=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, c, gloss);
  }
  // A thick segment from (ax, ay) to (bx, by).
  void Line(double ax, double ay, double bx, double by, double width, Rgb c, double gloss = 0.25) {
    Shape(
        [=](double x, double y) {
          const double dx = bx - ax, dy = by - ay;
          const double len2 = dx * dx + dy * dy;
          // The place on the segment nearest to the point, 0 at a and 1 at b. The clamp gives the
          // line round ends, and a segment of no length becomes a disc around a.
          const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
          return Sq(x - ax - t * dx) + Sq(y - ay - t * dy) <= Sq(width / 2);
        },
        c, gloss);
  }
  // Even-odd rule: each edge crossed by a ray going right from the point flips `in`. An edge
  // counts only when its ends lie on different sides of y, so level edges drop out and the
  // division never meets a zero. The list closes itself, as j starts at the last point. Holding p
  // by reference works because Shape is done with the test when it returns.
  void Polygon(const std::vector<std::pair<double, double>>& p, Rgb c, double gloss = 0.3) {
    Shape(
        [&p](double x, double y) {
          bool in = false;
          for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i].second > y) != (p[j].second > y) &&
                x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first) {
              in = !in;
            }
          }
          return in;
        },
        c, gloss);
  }
  // A dark line around every opaque pixel.
  void Outline(Rgb c = {40, 28, 20}) {
    // Written to a copy: if new line pixels went into pixels_ at once, the pixels after them would
    // see opaque neighbours and the line would spread.
    std::vector<Rgba> out = pixels_;
    for (int y = 0; y < size_; ++y) {
      for (int x = 0; x < size_; ++x) {
        if (At(x, y).a) continue;
        bool edge = false;
        // Right, left, below, above; diagonal neighbours do not count. The line is one pixel wide
        // at any scale.
        for (int d = 0; d < 4 && !edge; ++d) {
          const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
          edge = nx >= 0 && ny >= 0 && nx < size_ && ny < size_ && At(nx, ny).a;
        }
        if (edge) out[static_cast<std::size_t>(y) * size_ + x] = Pixel(c, 1);
      }
    }
    pixels_ = out;
  }
  // Call it once, after the last shape: Outline changes the stored pixels, so a second call would
  // add another line around the first.
  std::string File() {
    Outline();
    gamedata::SpriteSet set;
    gamedata::SpriteImage img;
    img.width = img.height = size_;
    img.pixels = pixels_;
    set.frames.push_back(img);
    return gamedata::WriteSpriteFile(set);
  }

 private:
  static double Sq(double v) { return v * v; }
  // Unchecked; callers keep x and y within 0 to size_ - 1.
  Rgba& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * size_ + x]; }
  // These three are initialised in the order declared here, and the constructor needs it: size_ is
  // computed from scale_, pixels_ from size_.
  int scale_;
  int size_;
  std::vector<Rgba> pixels_;
};

// --- goods -------------------------------------------------------------------

std::string Potion(Rgb liquid) {
  Icon i;
  i.Ellipse(16, 21, 9, 8, {200, 220, 230}, 0.2);  // glass
  i.Ellipse(16, 22.5, 7.5, 6, liquid);
  i.Box(13, 6, 19, 13, {200, 220, 230}, 0.2);  // neck
  i.Box(12, 3, 20, 6.5, {150, 95, 50});        // cork
  i.Ellipse(12, 18, 1.6, 2.5, {255, 255, 255}, 0);
  return i.File();
}

std::string Elixir() {
  Icon i;
  i.Ellipse(16, 19, 9, 10, {210, 120, 40});
  i.Ellipse(13, 15, 2, 3, {255, 200, 120}, 0);
  i.Line(16, 9, 16, 3, 2, {70, 120, 40});
  i.Ellipse(20, 5, 4, 2, {90, 160, 50});
  return i.File();
}

std::string Helmet() {
  Icon i;
  // The part above y 22 of a disc of radius 13; the band painted next, from y 20 to 25, hides the
  // cut.
  i.Shape([](double x, double y) { return y < 22 && (x - 16) * (x - 16) + (y - 20) * (y - 20) <= 13 * 13; },
          {150, 155, 165});
  i.Box(3, 20, 29, 25, {120, 125, 135});
  i.Box(15, 4, 17, 21, {200, 60, 50}, 0.2);  // crest
  return i.File();
}

std::string Amulet() {
  Icon i;
  i.Shape([](double x, double y) {
    const double r = std::hypot(x - 16, y - 9);
    return r >= 8 && r <= 9.5 && y < 16;
  }, {220, 190, 90}, 0.2);
  i.Ellipse(16, 21, 6, 7.5, {90, 200, 140});
  i.Ellipse(14, 18, 1.5, 2, {220, 255, 230}, 0);
  return i.File();
}

std::string Armour() {
  Icon i;
  i.Polygon({{6, 6}, {12, 4}, {16, 7}, {20, 4}, {26, 6}, {28, 14}, {24, 14}, {24, 28}, {8, 28}, {8, 14}, {4, 14}},
            {150, 100, 60});
  i.Box(9, 16, 23, 18, {110, 70, 40});
  i.Box(9, 22, 23, 24, {110, 70, 40});
  return i.File();
}

std::string Belt() {
  Icon i;
  i.Box(2, 12, 30, 20, {130, 80, 45});
  i.Box(12, 10, 20, 22, {210, 180, 80});
  i.Box(14.5, 13, 17.5, 19, {130, 80, 45}, 0);
  return i.File();
}

std::string Sword() {
  Icon i;
  i.Polygon({{26, 3}, {29, 6}, {12, 23}, {9, 20}}, {200, 215, 230}, 0.4);  // blade
  i.Line(6, 17, 15, 26, 3, {190, 150, 60});                               // guard
  i.Line(4, 28, 10, 22, 3.5, {110, 60, 30});                              // grip
  i.Ellipse(4, 28, 2.2, 2.2, {190, 150, 60});
  return i.File();
}

std::string Bracer() {
  Icon i;
  // The cosine bows the upper and lower edges: the half height is 10 at the middle and about 7.5
  // at the sides.
  i.Shape([](double x, double y) { return std::abs(x - 16) <= 11 && std::abs(y - 16) <= 8 + 2 * std::cos((x - 16) / 6); },
          {120, 125, 140});
  for (int k = 0; k < 3; ++k) i.Box(8 + 7 * k, 9, 9.5 + 7 * k, 23, {80, 85, 100}, 0);
  return i.File();
}

std::string Boots() {
  Icon i;
  i.Polygon({{8, 4}, {17, 4}, {17, 20}, {28, 22}, {28, 28}, {6, 28}, {8, 18}}, {100, 70, 50});
  i.Box(7, 24, 28, 28, {60, 40, 30});
  i.Line(10, 9, 16, 9, 1.5, {160, 120, 80}, 0);
  return i.File();
}

std::string Manual() {
  Icon i;
  i.Polygon({{5, 7}, {26, 4}, {27, 26}, {6, 29}}, {170, 60, 45});  // cover
  i.Polygon({{9, 9}, {24, 7}, {25, 24}, {10, 26}}, {235, 220, 180}, 0.1);  // page
  for (int k = 0; k < 4; ++k) i.Line(12 + 3 * k, 11 - 0.3 * k, 12.5 + 3 * k, 23 - 0.3 * k, 1, {60, 50, 40}, 0);
  return i.File();
}

// Matches the whole file name; any other name gets the book, so new goods need a line here for a
// picture of their own.
std::string GoodsIcon(const std::string& file) {
  if (file == "potion-life.ini") return Potion({210, 30, 40});
  if (file == "potion-mana.ini") return Potion({50, 90, 220});
  if (file == "potion-thew.ini") return Potion({230, 190, 40});
  if (file == "elixir.ini") return Elixir();
  if (file == "helmet.ini") return Helmet();
  if (file == "amulet.ini") return Amulet();
  if (file == "armour.ini") return Armour();
  if (file == "belt.ini") return Belt();
  if (file == "sword.ini") return Sword();
  if (file == "bracer.ini") return Bracer();
  if (file == "boots.ini") return Boots();
  return Manual();
}

// --- martial arts: an emblem on a round plate --------------------------------------

struct Emblem {
  Rgb plate;
  Rgb mark;
  int shape;  // 0 flame, 1 bolt, 2 shard, 3 cross, 4 feather, 5 blade, 6 ring, 7 star
};

// Looks for words anywhere in the name, and the first group that matches wins: a name with both
// "fire" and "arrow" gets the flame, not the blade. Short words such as "ice" also match inside
// longer ones, so the order of the tests matters when arts are added.
Emblem ArtEmblem(const std::string& file) {
  if (file.find("fire") != std::string::npos || file.find("flame") != std::string::npos) {
    return {{120, 30, 20}, {255, 170, 40}, 0};
  }
  if (file.find("thunder") != std::string::npos || file.find("spark") != std::string::npos) {
    return {{40, 40, 110}, {250, 240, 120}, 1};
  }
  if (file.find("ice") != std::string::npos || file.find("frost") != std::string::npos) {
    return {{30, 70, 120}, {190, 230, 255}, 2};
  }
  if (file.find("heal") != std::string::npos || file.find("shield") != std::string::npos) {
    return {{30, 100, 50}, {190, 255, 170}, 3};
  }
  if (file.find("leap") != std::string::npos || file.find("swift") != std::string::npos ||
      file.find("blink") != std::string::npos || file.find("teleport") != std::string::npos) {
    return {{70, 90, 110}, {235, 240, 245}, 4};
  }
  if (file.find("blade") != std::string::npos || file.find("sweep") != std::string::npos ||
      file.find("fan") != std::string::npos || file.find("arrow") != std::string::npos) {
    return {{90, 80, 70}, {220, 225, 235}, 5};
  }
  if (file.find("summon") != std::string::npos || file.find("confuse") != std::string::npos) {
    return {{80, 40, 100}, {230, 170, 255}, 6};
  }
  return {{100, 80, 30}, {255, 230, 120}, 7};
}

std::string ArtIcon(const std::string& file) {
  const Emblem e = ArtEmblem(file);
  Icon i;
  i.Ellipse(16, 16, 14, 14, e.plate, 0.4);
  switch (e.shape) {
    case 0:
      i.Polygon({{16, 4}, {22, 14}, {23, 21}, {16, 27}, {9, 21}, {11, 13}, {14, 16}}, e.mark);
      i.Ellipse(16, 21, 3.5, 4, {255, 240, 160}, 0.1);
      break;
    case 1:
      i.Polygon({{19, 3}, {9, 17}, {15, 17}, {12, 29}, {23, 13}, {17, 13}}, e.mark);
      break;
    case 2:
      i.Polygon({{16, 3}, {21, 16}, {16, 29}, {11, 16}}, e.mark);
      i.Line(6, 16, 26, 16, 2, e.mark);
      break;
    case 3:
      i.Box(13, 6, 19, 26, e.mark);
      i.Box(6, 13, 26, 19, e.mark);
      break;
    case 4:
      i.Polygon({{24, 4}, {27, 8}, {12, 24}, {8, 25}, {9, 21}}, e.mark);
      i.Line(6, 27, 12, 21, 1.5, e.mark, 0);
      break;
    case 5:
      i.Polygon({{7, 25}, {23, 5}, {26, 7}, {10, 27}}, e.mark, 0.4);
      i.Line(5, 20, 12, 27, 2.5, {190, 150, 60});
      break;
    case 6:
      // The ring spans radius 6 to 10 and the dot below reaches 3, so the plate shows between
      // them.
      i.Shape([](double x, double y) {
        const double r = std::hypot(x - 16, y - 16);
        return r >= 6 && r <= 10;
      }, e.mark);
      i.Ellipse(16, 16, 3, 3, e.mark);
      break;
    // Shape 7, and any number without a case above.
    default:
      i.Polygon({{16, 4}, {19, 13}, {28, 13}, {21, 19}, {24, 28}, {16, 22}, {8, 28}, {11, 19}, {4, 13}, {13, 13}},
                e.mark);
      break;
  }
  return i.File();
}

// The spectator's eye: an open eye across a 48 by 48 picture.
std::string InspectEye() {
  Icon i(48);
  i.Shape([](double x, double y) {
    const double dx = (x - 24) / 22, dy = (y - 24) / 12;
    // The lids are two parabolas, |dy| <= 1 - dx * dx, meeting at x 2 and 46: half height 12 in
    // the middle, 9 at x 35. Squaring loses the sign, so without the test on dx points beyond the
    // corners would be painted too.
    return dy * dy <= (1 - dx * dx) * (1 - dx * dx) && std::abs(dx) <= 1;
  }, {245, 240, 230}, 0.15);
  i.Ellipse(24, 24, 9, 9, {60, 110, 170});
  i.Ellipse(24, 24, 4, 4, {20, 20, 25}, 0);
  i.Ellipse(21, 21, 2, 2, {255, 255, 255}, 0);
  return i.File();
}

// Empty bytes count as a failure, so an encoder that returns nothing is reported instead of
// leaving an empty file.
bool Write(const std::string& root, const std::string& name, const std::string& bytes) {
  if (bytes.empty() || !gamedata::WriteFile(root, name, bytes)) {
    std::fprintf(stderr, "mkgame: cannot write %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string DemoArtListKeyLines(const std::string& artFile) {
  const gamedata::ArtListKeys* keys = gamedata::FindDemoArtKeys(artFile);
  return keys ? gamedata::ArtListKeyLines(*keys) : std::string();
}

bool MakePlayerContent(const std::string& root) {
  for (const gamedata::DemoGoods& g : gamedata::DemoGoodsList()) {
    if (!Write(root, "\\ini\\goods\\" + g.file, gamedata::GoodsFileText(g.goods)) ||
        !Write(root, "\\mpc\\goods\\" + g.goods.Icon, GoodsIcon(g.file))) {
      return false;
    }
  }
  for (const gamedata::DemoArtKeys& a : gamedata::DemoArtListKeys()) {
    // The art's file name chooses the picture; the Icon key only names the output.
    if (!Write(root, "\\mpc\\magic\\" + a.keys.Icon, ArtIcon(a.file))) return false;
  }
  // The tooltip's pictures: the icons painted again at 64 x 64.
  g_iconScale = 2;
  // Failures are gathered here rather than returned at once, because g_iconScale must go back to 1
  // on every path; otherwise InspectEye, or any icon painted later, would come out at twice its
  // size.
  bool pictures = true;
  for (const gamedata::DemoGoods& g : gamedata::DemoGoodsList()) {
    // Where both keys name the same file, painting it again would put the 64-pixel picture in
    // place of the icon.
    if (g.goods.Image != g.goods.Icon) pictures = pictures && Write(root, "\\mpc\\goods\\" + g.goods.Image, GoodsIcon(g.file));
  }
  for (const gamedata::DemoArtKeys& a : gamedata::DemoArtListKeys()) {
    if (a.keys.Image != a.keys.Icon) pictures = pictures && Write(root, "\\mpc\\magic\\" + a.keys.Image, ArtIcon(a.file));
  }
  g_iconScale = 1;
  if (!pictures) return false;
  if (!Write(root, "\\Net\\magic.ini", gamedata::ArtListText(gamedata::DemoNetArts())) ||
      !Write(root, "\\ini\\level\\level.ini", gamedata::LevelTableText(gamedata::DemoLevels())) ||
      !Write(root, "\\mpc\\ui\\Common\\InspectEye.mpc", InspectEye())) {
    return false;
  }
  return AddPlayerKeys(root);
}

// The six player keys join section "Init" of each class's record, which
// the characters' generator writes; a record not there yet gets none.
bool AddPlayerKeys(const std::string& root) {
  // The Money of Player0 to Player3, by index; the other keys keep the defaults of PlayerKeys.
  const int money[4] = {100, 150, 120, 200};
  for (int n = 0; n < 4; ++n) {
    const std::string name = "\\Net\\Player\\Player" + std::to_string(n) + ".ini";
    const std::string path = gamedata::SystemPath(root, name);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // Skipped without a message, and the result stays true: a record gets its keys only if it
    // exists before this call.
    if (!f) continue;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    std::fclose(f);
    // One key stands for all six, so a second run does not insert them twice. The leading newline
    // ties the match to the start of a line.
    if (text.find("\nLevelUpExp=") != std::string::npos) continue;  // already there
    gamedata::PlayerKeys keys;
    keys.Money = money[n];
    if (!Write(root, name, gamedata::InsertIntoSection(text, "Init", gamedata::PlayerKeyLines(keys)))) return false;
  }
  return true;
}

}  // namespace mkgame
