// The title's three buttons: their layouts in "\ini\ui\title" (the window
// and the three buttons), their pictures "\mpc\ui\title\InitBtn.mpc",
// "CreditBtn.mpc" and "ExitBtn.mpc", and the hover sound. Each picture is a
// carved lacquer plaque with gold-leaf words, in three frames: raised (up),
// with a glowing rim and brighter words (the mouse over it), and darker and
// sunk by a pixel (pressed). The words are painted into the plaque from a
// CJK outline font through FreeType, rendered at three times the size and
// averaged down for smooth edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gamedata/FontSource.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "mkgame/Generators.h"
#include "mkgame/Synth.h"

namespace mkgame {

namespace {

constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// The plaques stand in a column in the middle of the title picture, between
// the pine and the pagoda and below the stand-in's lines of text.
constexpr int kW = 168, kH = 44, kLeft = 236, kTop = 196, kStep = 60;
constexpr int kEm = 24, kSuper = 3;
constexpr int kCorner = 5;  // chamfered corners
constexpr int kBevel = 3;   // the raised edge
constexpr int kInlay = 5;   // the gold line around the field

enum Look { kUp, kTrack, kDown };

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// Ink coverage 0..1 of a text, kW x kH, centred in the plaque.
class Words {
 public:
  bool Render(gamedata::FtFont& font, const std::u32string& text) {
    const int em = kEm * kSuper, cellH = em * 5 / 4, baseline = font.Ascent();
    const int bigW = em * static_cast<int>(text.size()) + em, bigH = cellH + em / 2;
    std::vector<int> big(static_cast<std::size_t>(bigW) * bigH, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      gamedata::CoverageGlyph g;
      if (!font.Coverage(text[i], em, cellH, 0, baseline, g) || g.empty()) return false;
      for (int y = 0; y < cellH; ++y) {
        for (int x = 0; x < em; ++x) {
          big[static_cast<std::size_t>(y) * bigW + static_cast<int>(i) * em + x] =
              g[static_cast<std::size_t>(y) * em + x];
        }
      }
    }
    // The ink's box, to centre it.
    int x0 = bigW, y0 = bigH, x1 = -1, y1 = -1;
    for (int y = 0; y < bigH; ++y) {
      for (int x = 0; x < bigW; ++x) {
        if (!big[static_cast<std::size_t>(y) * bigW + x]) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return false;
    const int inkW = (x1 - x0 + kSuper) / kSuper, inkH = (y1 - y0 + kSuper) / kSuper;
    const int ox = (kW - inkW) / 2, oy = (kH - inkH) / 2;
    cover_.assign(static_cast<std::size_t>(kW) * kH, 0.0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        int sum = 0;
        for (int sy = 0; sy < kSuper; ++sy) {
          for (int sx = 0; sx < kSuper; ++sx) {
            const int bx = x0 + (x - ox) * kSuper + sx, by = y0 + (y - oy) * kSuper + sy;
            if (bx >= 0 && by >= 0 && bx < bigW && by < bigH) sum += big[static_cast<std::size_t>(by) * bigW + bx];
          }
        }
        cover_[static_cast<std::size_t>(y) * kW + x] = sum / (7.0 * kSuper * kSuper);
      }
    }
    return true;
  }
  double At(int x, int y) const {
    return x >= 0 && y >= 0 && x < kW && y < kH ? cover_[static_cast<std::size_t>(y) * kW + x] : 0.0;
  }

 private:
  std::vector<double> cover_;
};

// Inside the plaque (the corners are cut off).
bool Inside(int x, int y) {
  if (x < 0 || y < 0 || x >= kW || y >= kH) return false;
  const int dx = std::min(x, kW - 1 - x), dy = std::min(y, kH - 1 - y);
  return dx + dy >= kCorner;
}

// Distance to the plaque's edge, counting the cut corners.
int EdgeDistance(int x, int y) {
  const int dx = std::min(x, kW - 1 - x), dy = std::min(y, kH - 1 - y);
  return std::min({dx, dy, dx + dy - kCorner});
}

// One frame as colours; transparent outside the plaque.
std::vector<Colour> Paint(const Words& words, Look look, std::vector<bool>& opaque) {
  std::vector<Colour> px(static_cast<std::size_t>(kW) * kH);
  opaque.assign(px.size(), false);
  const Colour lacquerTop{150, 26, 28}, lacquerLow{86, 10, 16};
  const Colour goldHi = look == kTrack ? Colour{255, 246, 196} : Colour{252, 226, 140};
  const Colour goldLo = look == kTrack ? Colour{244, 184, 72} : Colour{196, 138, 46};
  const Colour glow{255, 214, 110};
  // Pressed, the face moves a pixel down and to the right.
  const int shift = look == kDown ? 1 : 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (!Inside(x, y)) continue;
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      opaque[i] = true;
      const int fx = x - shift, fy = y - shift;  // the face's own coordinates
      // Lacquer with a faint grain running along the plaque.
      const double grain = ((Hash(static_cast<std::uint32_t>(fy * 131 + fx / 7)) & 0xFF) / 255.0 - 0.5) * 0.08;
      Colour c = Scale(Mix(lacquerTop, lacquerLow, static_cast<double>(fy) / kH), 1 + grain);
      const int edge = EdgeDistance(x, y);
      if (edge < kBevel) {
        // The raised rim: lit from the top left, shaded at the bottom right;
        // pressed, the other way round.
        const bool lit = std::min(x, y) < std::min(kW - 1 - x, kH - 1 - y);
        const bool bright = look == kDown ? !lit : lit;
        c = bright ? Mix(c, Colour{236, 120, 96}, 0.55 - edge * 0.12) : Mix(c, Colour{30, 4, 8}, 0.65 - edge * 0.15);
        if (look == kTrack) c = Mix(c, glow, 0.9 - edge * 0.2);
      } else if (EdgeDistance(fx, fy) == kInlay) {
        // The gold line around the field.
        c = look == kTrack ? Colour{255, 232, 150} : Colour{206, 158, 62};
      } else if (look == kTrack && edge < kInlay + 3) {
        c = Mix(c, glow, 0.35 - (edge - kBevel) * 0.08);
      }
      if (look == kTrack) {
        // A warm glow around the words.
        double halo = 0;
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) halo = std::max(halo, words.At(fx + dx, fy + dy) / (1 + 0.5 * std::hypot(dx, dy)));
        }
        c = Mix(c, Colour{255, 150, 70}, halo * 0.45);
      }
      // The words: a carved shadow under gold leaf.
      const double shadow = words.At(fx - 1, fy - 1);
      c = Mix(c, Colour{34, 4, 8}, shadow * 0.8);
      const double ink = words.At(fx, fy);
      const Colour gold = Mix(goldHi, goldLo, static_cast<double>(fy - 10) / (kH - 20));
      c = Mix(c, gold, ink);
      if (look == kDown) c = Scale(c, 0.72);
      px[i] = c;
    }
  }
  return px;
}

// Median cut of the colours of every frame into at most 256 entries.
struct Quantiser {
  std::vector<gamedata::Rgb> palette;

  static std::uint32_t Key(const gamedata::Rgb& c) { return c.r << 16 | c.g << 8 | c.b; }

  void Build(const std::map<std::uint32_t, int>& counts) {
    struct Box {
      std::vector<std::pair<std::uint32_t, int>> colours;
    };
    std::vector<Box> boxes(1);
    for (const auto& e : counts) boxes[0].colours.push_back(e);
    const auto channel = [](std::uint32_t key, int ch) { return static_cast<int>(key >> (16 - 8 * ch) & 0xFF); };
    while (boxes.size() < 256) {
      // Split the box with the widest channel range.
      int best = -1, bestCh = 0, bestRange = 0;
      for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].colours.size() < 2) continue;
        for (int ch = 0; ch < 3; ++ch) {
          int lo = 255, hi = 0;
          for (const auto& [key, n] : boxes[b].colours) lo = std::min(lo, channel(key, ch)), hi = std::max(hi, channel(key, ch));
          if (hi - lo > bestRange) best = static_cast<int>(b), bestCh = ch, bestRange = hi - lo;
        }
      }
      if (best < 0) break;
      auto& cs = boxes[static_cast<std::size_t>(best)].colours;
      std::sort(cs.begin(), cs.end(), [&](const auto& a, const auto& b) {
        return channel(a.first, bestCh) < channel(b.first, bestCh) ||
               (channel(a.first, bestCh) == channel(b.first, bestCh) && a.first < b.first);
      });
      long total = 0, half = 0;
      for (const auto& e : cs) total += e.second;
      std::size_t cut = 1;
      for (std::size_t k = 0; k + 1 < cs.size(); ++k) {
        half += cs[k].second;
        cut = k + 1;
        if (half * 2 >= total) break;
      }
      Box other;
      other.colours.assign(cs.begin() + static_cast<std::ptrdiff_t>(cut), cs.end());
      cs.resize(cut);
      boxes.push_back(std::move(other));
    }
    for (const Box& b : boxes) {
      double r = 0, g = 0, bl = 0, n = 0;
      for (const auto& [key, count] : b.colours) {
        r += channel(key, 0) * count, g += channel(key, 1) * count, bl += channel(key, 2) * count, n += count;
      }
      palette.push_back({static_cast<std::uint8_t>(std::lround(r / n)), static_cast<std::uint8_t>(std::lround(g / n)),
                         static_cast<std::uint8_t>(std::lround(bl / n))});
    }
  }

  int Nearest(const gamedata::Rgb& c) const {
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const long dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
      const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
      if (bestD < 0 || d < bestD) best = static_cast<int>(i), bestD = d;
    }
    return best;
  }
};

gamedata::Rgb ToRgb(Colour c) {
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

std::string Plaque(gamedata::FtFont& font, const std::u32string& text) {
  Words words;
  if (!words.Render(font, text)) return {};
  std::vector<std::vector<gamedata::Rgb>> frames;
  std::vector<bool> opaque;
  std::map<std::uint32_t, int> counts;
  for (Look look : {kUp, kTrack, kDown}) {
    std::vector<gamedata::Rgb> rgb;
    for (const Colour& c : Paint(words, look, opaque)) rgb.push_back(ToRgb(c));
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      if (opaque[i]) ++counts[Quantiser::Key(rgb[i])];
    }
    frames.push_back(std::move(rgb));
  }
  Quantiser q;
  q.Build(counts);
  gamedata::MpcSpec desc;
  desc.width = kW;
  desc.height = kH;
  desc.directions = 1;
  desc.palette = q.palette;
  std::map<std::uint32_t, int> index;
  for (const auto& rgb : frames) {
    std::vector<int> cells(rgb.size(), -1);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      if (!opaque[i]) continue;
      const std::uint32_t key = Quantiser::Key(rgb[i]);
      auto it = index.find(key);
      if (it == index.end()) it = index.emplace(key, q.Nearest(rgb[i])).first;
      cells[i] = it->second;
    }
    desc.frames.push_back(gamedata::EncodeSpriteFrame(kW, kH, cells));
  }
  return gamedata::EncodeMpc(desc);
}

// Passing over a button: a soft, high wooden chime that fades at once.
synth::Buffer Hover() {
  synth::Buffer b(22050, 0.28);
  synth::Bell(b, synth::Voice{0, synth::NoteHz(88), 0, 0.35f, 0}, {1, 2.4, 3.9}, 0.07);
  synth::Sweep(b, synth::Voice{0, 1400, 0.05, 0.12f, 0}, 1900);
  synth::Reverb(b, 0.18f, 0.5f);
  return b;
}

struct Button {
  const char* file;
  std::u32string words;
};

bool Fail(const std::string& what) {
  std::fprintf(stderr, "mkgame: %s\n", what.c_str());
  return false;
}

}  // namespace

bool MakeTitleButtons(const std::string& root) {
  gamedata::FtFont font;
  std::string error;
  bool open = false;
  for (const char* path : kCjkFonts) {
    if ((open = font.Open(path, kEm * kSuper, &error))) break;
  }
  if (!open) return Fail("no CJK outline font for the title buttons: " + error);

  const std::string window = gamedata::IniText().Section("Init").Key("Left", 0).Key("Top", 0).Key("Width", 640).Key("Height", 480).Text();
  if (!gamedata::WriteFile(root, "\\ini\\ui\\title\\Window.ini", window)) return Fail("cannot write the title window");

  const Button buttons[] = {{"InitBtn", U"进入游戏"}, {"CreditBtn", U"制作人员"}, {"ExitBtn", U"退出游戏"}};
  int top = kTop;
  for (const Button& b : buttons) {
    const std::string image = std::string("\\mpc\\ui\\title\\") + b.file + ".mpc";
    const std::string mpc = Plaque(font, b.words);
    if (mpc.empty()) return Fail(std::string("the font lacks the words of ") + b.file);
    const std::string ini = gamedata::IniText()
                                .Section("Init")
                                .Key("Left", kLeft)
                                .Key("Top", top)
                                .Key("Width", kW)
                                .Key("Height", kH)
                                .Key("Image", image)
                                .Key("Sound", "\\sound\\Hover.wav")
                                .Key("Up", 0)
                                .Key("Track", 1)
                                .Key("Down", 2)
                                .Text();
    if (!gamedata::WriteFile(root, image, mpc) ||
        !gamedata::WriteFile(root, std::string("\\ini\\ui\\title\\") + b.file + ".ini", ini)) {
      return Fail(std::string("cannot write the title button ") + b.file);
    }
    top += kStep;
  }

  synth::Buffer hover = Hover();
  synth::Normalize(hover, synth::mix::kHover);
  synth::Fade(hover, 0.0, 0.05);
  if (!gamedata::WriteFile(root, "\\sound\\Hover.wav", synth::WaveFile(hover, 1, 16))) {
    return Fail("cannot write the hover sound");
  }
  return true;
}

}  // namespace mkgame
