// The dialogue panel's text drawing with a fuzzed page and a fuzzed text
// area: every screenful is drawn with the 20-dot font into the small
// display and turned by a message until the page closes. The input is six
// little-endian 16-bit numbers (the frame's left and top, the text area's
// width and height, the character step, the number of messages sent in
// each frame), then the page's bytes (NULs included: the page ends at the
// first). A page that does not close within one screenful a byte is a
// fault, and so is a read position outside the page.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "gamedata/FontWriter.h"
#include "interface/Talk.h"
#include "media/Fontfx.h"

namespace {

void Write(const fuzzgame::Game& game, const std::string& file, const std::string& bytes) {
  game.Write(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The font and a frame, once; the panel is built and loaded once.
TWvTalk& Prepare() {
  static TWvTalk* talk = [] {
    const fuzzgame::Game& game = fuzzgame::TheGame();
    std::vector<gamedata::CoverageGlyph> fx(87 * 94, gamedata::CoverageGlyph(400, 5));
    Write(game, "font/libian20.fon", gamedata::EncodeFontfx(20, 20, fx));
    Fontfx.LoadFont("libian20.fon");
    std::error_code ec;
    std::filesystem::create_directories(game.root + "/ini/ui/dialog", ec);
    Write(game, "ini/ui/dialog/Window2.ini", "[Init]\r\nKind=Window\r\nLeft=4\r\nTop=2\r\nWidth=80\r\nHeight=60\r\n");
    static TWvTalk t;
    t.Init();
    SetDataDir("");
    return &t;
  }();
  return *talk;
}

std::int32_t Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

void Check(const TWvTalk& talk) {
  if (talk.ReadPos < 0 || talk.ReadPos > talk.Length || talk.Length > TWvTalk::kPageSize - 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TWvTalk& talk = Prepare();
  constexpr std::size_t kHead = 12;
  if (size < kHead) return 0;
  talk.Close();
  const WvRect view{Le16(data), Le16(data + 2), fuzzgame::kW, fuzzgame::kH};
  talk.Layout(view);
  talk.WrapWidth = Le16(data + 4);
  talk.MaxHeight = Le16(data + 6);
  const std::int32_t step = Le16(data + 8);
  const int perFrame = 1 + (data[10] & 3);

  std::string page(reinterpret_cast<const char*>(data + kHead), size - kHead);
  page.resize(std::min<std::size_t>(page.size(), TWvTalk::kPageSize - 1));
  std::memset(talk.PageText, 0, sizeof talk.PageText);
  std::memcpy(talk.PageText, page.data(), page.size());
  talk.ResetPage();
  if (talk.Closed) {
    // The panel does not open without room for a line; the drawing itself
    // still copes with such an area.
    std::memcpy(talk.PageText, page.data(), page.size());
    talk.Length = static_cast<std::int32_t>(strnlen(talk.PageText, sizeof talk.PageText - 1));
    talk.DrawText();
    Check(talk);
    return 0;
  }
  if (data[11] & 1) talk.Step = step;
  const std::int32_t frames = talk.Length + 2;
  for (std::int32_t frame = 0; !talk.Closed; ++frame) {
    if (frame > frames) __builtin_trap();
    talk.DrawText();
    Check(talk);
    for (int m = 0; m < perFrame && !talk.Closed; ++m) {
      WvMsg msg{0, m & 1 ? WvMsgCode::MouseMove : WvMsgCode::KeyDown, 0, 0, 0};
      talk.HandleMessage(msg);
    }
  }
  return 0;
}
