// The two videos of the demo game folder, painted and scored in code and
// encoded as MPEG-4 with PCM sound in AVI files:
// - "\video\logo.avi": four seconds: a crimson brush ring is drawn round a
//   sword, a gong sounds as it closes, the studio's name and the game's
//   title appear, and all fades to black;
// - "\video\team.avi": the credits scrolling over ink-dark dusk to a quiet
//   tune on plucked strings. Every name in them is invented.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/AviWriter.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

constexpr int kW = 640, kH = 480;
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;
const char* const kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Coverage masks of text lines rendered with FreeType.
class TextPainter {
 public:
  ~TextPainter() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool Open() {
    return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, kFontPath, 0, &face_) == 0;
  }

  // Adds `text` (UTF-8) at `size` pixels, centred on x, its baseline at y,
  // into a coverage mask of width x height (0..1, the largest wins).
  void Draw(std::vector<float>& mask, int width, int height, const std::string& text, int size, int x, int y) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    const std::vector<std::uint32_t> codes = Decode(text);
    long advance = 0;
    for (std::uint32_t c : codes) {
      if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0) advance += face_->glyph->advance.x >> 6;
    }
    long pen = x - advance / 2;
    for (std::uint32_t c : codes) {
      if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      const FT_Bitmap& bm = g->bitmap;
      for (unsigned row = 0; row < bm.rows; ++row) {
        for (unsigned col = 0; col < bm.width; ++col) {
          const long px = pen + g->bitmap_left + static_cast<long>(col);
          const long py = y - g->bitmap_top + static_cast<long>(row);
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          float& m = mask[static_cast<std::size_t>(py) * width + px];
          m = std::max(m, bm.buffer[row * bm.pitch + col] / 255.0f);
        }
      }
      pen += g->advance.x >> 6;
    }
  }

 private:
  static std::vector<std::uint32_t> Decode(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
      const auto b = static_cast<unsigned char>(s[i]);
      const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      std::uint32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
      for (int k = 1; k < n && i + k < s.size(); ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      out.push_back(c);
      i += static_cast<std::size_t>(n);
    }
    return out;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::vector<std::int16_t> ToSamples(const synth::Buffer& b) {
  const std::vector<float> f = synth::Interleave(b, 2);
  std::vector<std::int16_t> out(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

gamedata::Rgb ToRgb(Colour c) {
  const auto ch = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

bool Write(const std::string& root, const char* name, const gamedata::AviSpec& desc) {
  std::string bytes, error;
  if (!gamedata::EncodeAvi(desc, bytes, error) || !gamedata::WriteFile(root, name, bytes)) {
    std::fprintf(stderr, "mkgame: cannot write %s: %s\n", name, error.empty() ? "write failed" : error.c_str());
    return false;
  }
  return true;
}

// --- the logo -----------------------------------------------------------------

constexpr int kLogoFps = 20;
constexpr double kLogoSeconds = 4.0;
constexpr double kRingClosed = 1.6;  // the gong sounds here
constexpr double kRingX = 320, kRingY = 196, kRingR = 96;

// What does not change from picture to picture, per pixel.
struct LogoLayers {
  std::vector<Colour> backdrop;
  std::vector<double> distance, angle;  // from the ring's centre; angle 0 at the top, clockwise, 0..1
  std::vector<float> title, studio;     // text coverage
};

LogoLayers MakeLogoLayers(TextPainter& text) {
  LogoLayers l;
  const std::size_t n = static_cast<std::size_t>(kW) * kH;
  l.backdrop.resize(n);
  l.distance.resize(n);
  l.angle.resize(n);
  l.title.assign(n, 0.0f);
  l.studio.assign(n, 0.0f);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      const double dx = x - kRingX, dy = y - kRingY;
      l.backdrop[i] = Mix(Colour{34, 30, 52}, Colour{4, 3, 8}, std::hypot(dx, dy * 1.2) / 420.0);
      l.distance[i] = std::hypot(dx, dy);
      double a = std::atan2(dx, -dy) / (2 * kPi);
      l.angle[i] = a < 0 ? a + 1 : a;
    }
  }
  text.Draw(l.title, kW, kH, "VARLO 2 NET", 52, kW / 2, 370);
  text.Draw(l.studio, kW, kH, "墨竹工作室  出品", 22, kW / 2, 414);
  return l;
}

void PaintLogo(int index, std::vector<gamedata::Rgb>& px, const LogoLayers& l) {
  const double t = static_cast<double>(index) / kLogoFps;
  const double drawn = Smooth(0.15, kRingClosed, t);  // how much of the ring is drawn
  const double flash = t > kRingClosed ? std::exp(-(t - kRingClosed) * 5.0) : 0.0;
  const double sword = Smooth(0.9, 1.7, t);
  const double words = Smooth(1.8, 2.5, t);
  const double fade = 1.0 - Smooth(3.4, 3.95, t);
  const Colour crimson{196, 28, 36}, gold{232, 186, 92}, steel{214, 220, 232};
  for (int y = 0; y < kH; ++y) {
    // The blade narrows to its point over its top 30 rows.
    const double bladeHalf = std::max(4.0 * (1.0 - std::max(0.0, kRingY - 60 - y) / 30.0), 0.5);
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      Colour c = l.backdrop[i];
      const double d = l.distance[i], dx = x - kRingX;
      // The glow of the gong stroke.
      if (flash > 0.01) c = Mix(c, Colour{120, 40, 40}, flash * std::exp(-std::abs(d - kRingR) / 40.0) * 0.8);
      // The ring: a brush stroke that starts at the top and runs clockwise,
      // thick in the middle of its way and dry at both ends.
      const double along = l.angle[i] / 0.94;  // the stroke leaves a gap before the top
      if (std::abs(d - kRingR) < 14 && along <= drawn && along <= 1.0) {
        const double width = 6 + 12 * std::sin(along * kPi) + 2 * std::sin(l.angle[i] * 40);
        const double edge = std::abs(d - kRingR) - width / 2;
        if (edge < 1.5) c = Mix(c, crimson, 1.5 - edge);
      }
      // The sword: a blade standing in the ring, a gold guard and grip.
      if (sword > 0) {
        if (y >= kRingY - 88 && y < kRingY + 40 && std::abs(dx) < bladeHalf) {
          c = Mix(c, Mix(steel, Colour{150, 160, 180}, (dx + 4) / 8), sword);
        } else if (y >= kRingY + 40 && y < kRingY + 47 && std::abs(dx) < 26) {
          c = Mix(c, gold, sword);
        } else if (y >= kRingY + 47 && y < kRingY + 78 && std::abs(dx) < 4) {
          c = Mix(c, Colour{110, 60, 30}, sword);
        }
      }
      c = Mix(c, gold, l.title[i] * words);
      c = Mix(c, Colour{200, 200, 210}, l.studio[i] * words * 0.9);
      px[i] = ToRgb(Mix(Colour{}, c, fade));
    }
  }
}

synth::Buffer LogoSound() {
  synth::Buffer b(kRate, kLogoSeconds);
  synth::Noise noise(77);
  synth::Drum(b, {0.05, 70, 0.8, 0.5f, 0});
  // The brush: a rustle that swells while the ring is drawn.
  synth::Rustle(b, {0.15, 0, kRingClosed - 0.15, 0.18f, -0.3f}, noise, 0.35f);
  // The gong: low partials of a struck metal plate, with a drum under it.
  synth::Bell(b, {kRingClosed, synth::NoteHz(40), 2.3, 0.45f, 0}, {1.0, 1.52, 2.0, 2.74, 3.46, 4.2}, 2.2);
  synth::Drum(b, {kRingClosed, 58, 1.0, 0.5f, 0});
  // The title: a plucked chord rising.
  const int chord[] = {62, 66, 69, 74};
  for (int k = 0; k < 4; ++k) {
    synth::Pluck(b, {1.95 + k * 0.09, synth::NoteHz(chord[k]), 1.6, 0.2f, -0.4f + k * 0.27f}, 1.6);
  }
  synth::Reverb(b, 0.3f, 0.85f);
  synth::Normalize(b, 0.7f);
  synth::Fade(b, 0.002, 0.5);
  return b;
}

bool MakeLogo(const std::string& root, TextPainter& text) {
  const LogoLayers layers = MakeLogoLayers(text);
  gamedata::AviSpec desc;
  desc.fps = kLogoFps;
  desc.frames = static_cast<int>(kLogoSeconds * kLogoFps);
  desc.paint = [&](int index, std::vector<gamedata::Rgb>& px) { PaintLogo(index, px, layers); };
  desc.sound = ToSamples(LogoSound());
  return Write(root, "\\video\\logo.avi", desc);
}

// --- the credits --------------------------------------------------------------

constexpr int kTeamFps = 15;
constexpr double kTeamSeconds = 18.0;

struct CreditLine {
  const char* text;
  int size;
  bool heading;
};

// Pen names made up for the demo; they stand for no one.
const CreditLine kCredits[] = {
    {"VARLO 2 NET", 44, true},       {"墨竹工作室", 26, false},        {"", 30, false},
    {"监制  Producer", 20, true},     {"青山客", 26, false},            {"", 18, false},
    {"策划  Design", 20, true},       {"竹影    秋水寒", 26, false},      {"", 18, false},
    {"程序  Programming", 20, true},  {"石不言    墨三更", 26, false},    {"风铃子", 26, false},
    {"", 18, false},                  {"美术  Art", 20, true},          {"丹青手    月下樵", 26, false},
    {"", 18, false},                  {"音乐  Music", 20, true},        {"琴心    笛声远", 26, false},
    {"", 18, false},                  {"测试  Testing", 20, true},      {"小石头    阿竹    云游子", 26, false},
    {"", 18, false},                  {"特别鸣谢  Special thanks", 20, true}, {"每一位玩家  Every player", 24, false},
    {"", 60, false},                  {"谢谢观看", 30, true},
};

struct CreditStrip {
  int height = 0;
  std::vector<float> heading, name;  // kW x height coverage
  std::vector<Colour> sky;           // the still background, kW x kH
};

CreditStrip MakeStrip(TextPainter& text) {
  CreditStrip s;
  for (const CreditLine& l : kCredits) s.height += l.size * 2;
  s.heading.assign(static_cast<std::size_t>(kW) * s.height, 0.0f);
  s.name.assign(s.heading.size(), 0.0f);
  // Dusk above, ink below, and a warm glow rising from the bottom.
  s.sky.resize(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    const Colour sky = Mix(Colour{40, 24, 56}, Colour{8, 8, 18}, static_cast<double>(y) / kH);
    for (int x = 0; x < kW; ++x) {
      s.sky[static_cast<std::size_t>(y) * kW + x] =
          Mix(sky, Colour{60, 36, 40}, std::exp(-std::hypot(x - 320.0, y - 520.0) / 260.0) * 0.6);
    }
  }
  int y = 0;
  for (const CreditLine& l : kCredits) {
    y += l.size * 2;
    if (*l.text) text.Draw(l.heading ? s.heading : s.name, kW, s.height, l.text, l.size, kW / 2, y - l.size / 2);
  }
  return s;
}

void PaintCredits(int index, std::vector<gamedata::Rgb>& px, const CreditStrip& strip) {
  const double t = static_cast<double>(index) / kTeamFps;
  // The strip rises from below the screen until its last line rests at
  // the middle, two seconds before the end.
  const double travel = strip.height + kH / 2.0 - 40;
  const double offset = kH - travel * std::min(t / (kTeamSeconds - 2.5), 1.0);
  const double fade = Smooth(0.0, 0.8, t) * (1.0 - Smooth(kTeamSeconds - 0.8, kTeamSeconds, t));
  for (int y = 0; y < kH; ++y) {
    // The lines fade at the top and bottom.
    const double edge = Smooth(0, 60, y) * Smooth(0, 60, kH - 1 - y);
    const int sy = y - static_cast<int>(std::lround(offset));
    for (int x = 0; x < kW; ++x) {
      Colour c = strip.sky[static_cast<std::size_t>(y) * kW + x];
      if (sy >= 0 && sy < strip.height) {
        const std::size_t i = static_cast<std::size_t>(sy) * kW + x;
        if (strip.heading[i] > 0) c = Mix(c, Colour{232, 186, 92}, strip.heading[i] * edge);
        if (strip.name[i] > 0) c = Mix(c, Colour{236, 236, 240}, strip.name[i] * edge);
      }
      px[static_cast<std::size_t>(y) * kW + x] = ToRgb(Mix(Colour{}, c, fade));
    }
  }
}

synth::Buffer CreditsSound() {
  synth::Buffer b(kRate, kTeamSeconds);
  // A slow pentatonic air over soft chords, two seconds a bar.
  const int chords[][3] = {{50, 57, 62}, {47, 54, 59}, {43, 50, 55}, {45, 52, 57}};
  const int tune[] = {74, 76, 78, 81, 78, 76, 74, 71, 69, 71, 74, 76, 74, 71, 69, 66};
  for (int bar = 0; bar < 8; ++bar) {
    const auto& ch = chords[bar % 4];
    for (int k = 0; k < 3; ++k) {
      synth::Pad(b, {bar * 2.0, synth::NoteHz(ch[k]), 2.1, 0.06f, -0.5f + k * 0.5f});
      synth::Pluck(b, {bar * 2.0 + k * 0.33, synth::NoteHz(ch[k] + 12), 1.0, 0.12f, -0.3f + k * 0.3f}, 1.8);
    }
    for (int n = 0; n < 2; ++n) {
      synth::Pluck(b, {bar * 2.0 + 1.0 + n * 0.5, synth::NoteHz(tune[(bar * 2 + n) % 16]), 0.8, 0.22f, 0.15f}, 1.3);
    }
  }
  synth::Bell(b, {16.0, synth::NoteHz(74), 2.0, 0.15f, 0}, {1.0, 2.76, 5.4}, 1.8);
  synth::Reverb(b, 0.35f, 0.85f);
  synth::Normalize(b, 0.6f);
  synth::Fade(b, 0.5, 1.5);
  return b;
}

bool MakeCredits(const std::string& root, TextPainter& text) {
  const CreditStrip strip = MakeStrip(text);
  gamedata::AviSpec desc;
  desc.fps = kTeamFps;
  desc.frames = static_cast<int>(kTeamSeconds * kTeamFps);
  desc.quality = 4;
  desc.paint = [&](int index, std::vector<gamedata::Rgb>& px) { PaintCredits(index, px, strip); };
  desc.sound = ToSamples(CreditsSound());
  return Write(root, "\\video\\team.avi", desc);
}

}  // namespace

bool MakeVideos(const std::string& root) {
  TextPainter text;
  if (!text.Open()) {
    std::fprintf(stderr, "mkgame: cannot open the font %s\n", kFontPath);
    return false;
  }
  return MakeLogo(root, text) && MakeCredits(root, text);
}

}  // namespace mkgame
