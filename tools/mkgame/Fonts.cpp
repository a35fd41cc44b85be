// The four fonts of "\font", made at every run from Debian's fonts (never
// stored in the source tree): the 16-dot fonts from GNU Unifont, the 6x12
// font from misc-fixed and the anti-aliased 20-dot font from a CJK outline
// font, both through FreeType.
#include <iconv.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamedata/FontSource.h"
#include "gamedata/FontWriter.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"

namespace mkgame {

namespace {

constexpr const char* kUnifont = "/usr/share/unifont/unifont.hex";
constexpr const char* kFixed6x12 = "/usr/share/fonts/X11/misc/6x12.pcf.gz";
constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

constexpr int kLeads = 87, kCells = 94;  // lead bytes 0xA1..0xF7, second bytes 0xA1..0xFE

// The anti-aliased glyphs: 20 x 20 cells drawn 16 pixels apart, so the
// outline font is scaled to a 16-pixel em centred in the cell.
constexpr int kFxSize = 20, kFxEm = 16, kFxLeft = 2, kFxBaseline = 16;

// GB2312 code to Unicode through the C library's converter; 0 for an
// unassigned code.
class GbToUnicode {
 public:
  GbToUnicode() : cd_(iconv_open("UTF-32LE", "GB2312")) {}
  ~GbToUnicode() {
    if (Ok()) iconv_close(cd_);
  }
  GbToUnicode(const GbToUnicode&) = delete;
  GbToUnicode& operator=(const GbToUnicode&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::uint32_t operator()(int lead, int second) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(second)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4) {
      return 0;
    }
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
  }

 private:
  iconv_t cd_;
};

bool Write(const std::string& root, const char* name, const std::string& bytes) {
  if (gamedata::WriteFile(root, std::string("\\font\\") + name, bytes)) return true;
  std::fprintf(stderr, "mkgame: cannot write \\font\\%s\n", name);
  return false;
}

bool Missing(const std::string& what) {
  std::fprintf(stderr, "mkgame: %s (scripts/setup installs the font packages)\n", what.c_str());
  return false;
}

// A 16x16 cell from a Unifont glyph; the 8-wide ones are centred.
gamedata::MonoGlyph Cell16(const gamedata::MonoGlyph& g) {
  gamedata::MonoGlyph cell(16, 16);
  const int dx = (16 - g.width) / 2;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < g.width; ++x) cell.on[static_cast<std::size_t>(y) * 16 + x + dx] = g.At(x, y);
  }
  return cell;
}

bool MakeDotFonts16(const std::string& root, GbToUnicode& toUnicode) {
  std::unordered_map<std::uint32_t, gamedata::MonoGlyph> unifont;
  if (!gamedata::ReadUnifontHex(kUnifont, unifont)) return Missing(std::string("cannot read ") + kUnifont);
  std::vector<gamedata::MonoGlyph> ascii(256);
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c) {
    if (auto it = unifont.find(c); it != unifont.end() && it->second.width == 8) ascii[c] = it->second;
  }
  std::vector<gamedata::MonoGlyph> hz(kLeads * kCells);
  for (int lead = 0; lead < kLeads; ++lead) {
    for (int cell = 0; cell < kCells; ++cell) {
      const std::uint32_t u = toUnicode(0xA1 + lead, 0xA1 + cell);
      if (auto it = unifont.find(u); u && it != unifont.end()) hz[lead * kCells + cell] = Cell16(it->second);
    }
  }
  return Write(root, "ASC16.FNT", gamedata::EncodeDotFont(ascii, 256, 8, 16)) &&
         Write(root, "HZK16.FNT", gamedata::EncodeDotFont(hz, kLeads * kCells, 16, 16));
}

bool MakeDotFont12(const std::string& root) {
  gamedata::FtFont font;
  std::string error;
  if (!font.Open(kFixed6x12, 12, &error)) return Missing(error);
  std::vector<gamedata::MonoGlyph> glyphs(96);
  for (std::uint32_t c = 32; c < 128; ++c) font.Mono(c, 6, 12, 0, font.Ascent(), glyphs[c - 32]);
  return Write(root, "ASC12.FNT", gamedata::EncodeDotFont(glyphs, 96, 6, 12));
}

bool MakeFontfx(const std::string& root, GbToUnicode& toUnicode) {
  gamedata::FtFont font;
  std::string error;
  bool open = false;
  for (const char* path : kCjkFonts) {
    if ((open = font.Open(path, kFxEm, &error))) break;
  }
  if (!open) return Missing("no CJK outline font: " + error);
  std::vector<gamedata::CoverageGlyph> glyphs(kLeads * kCells);
  for (int lead = 0; lead < kLeads; ++lead) {
    for (int cell = 0; cell < kCells; ++cell) {
      if (const std::uint32_t u = toUnicode(0xA1 + lead, 0xA1 + cell)) {
        font.Coverage(u, kFxSize, kFxSize, kFxLeft, kFxBaseline, glyphs[lead * kCells + cell]);
      }
    }
  }
  return Write(root, "libian20.fon", gamedata::EncodeFontfx(kFxSize, kFxSize, glyphs));
}

}  // namespace

bool MakeFonts(const std::string& root) {
  GbToUnicode toUnicode;
  if (!toUnicode.Ok()) return Missing("the C library cannot convert GB2312");
  return MakeDotFonts16(root, toUnicode) && MakeDotFont12(root) && MakeFontfx(root, toUnicode);
}

}  // namespace mkgame
