// Every in-game widget class built from one fuzzed layout file, linked into
// a tree (with links that would close loops), then fed a fuzzed tail of
// messages and plain calls, laid out and painted after each one. The input
// is the layout text, a NUL, then records of 10 bytes: a sender (0, or a
// widget), a code or call, and two little-endian 32-bit parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/FontWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "gamedata/WavWriter.h"
#include "interface/TvBitmap.h"
#include "interface/TvButton.h"
#include "interface/TvCheckBox.h"
#include "interface/TvDragBox.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"
#include "interface/TvMeter.h"
#include "interface/TvScrollBar.h"
#include "interface/TvTrackBtn.h"
#include "interface/TvWindow.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"

namespace {

void WriteBytes(const std::string& file, const std::string& bytes) {
  fuzzgame::TheGame().Write(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The files the seed layouts name, and fonts for the labels, once.
void Prepare() {
  static const bool done = [] {
    (void)fuzzgame::TheGame();
    gamedata::MpcSpec set;
    set.width = 12, set.height = 8, set.interval = 1;
    set.palette = {{0, 0, 0}, {200, 100, 40}, {40, 200, 100}};
    for (int f = 0; f < 3; ++f) set.frames.push_back(gamedata::EncodeSpriteFrame(12, 8, std::vector<int>(96, 1 + f % 2)));
    WriteBytes("b.mpc", gamedata::EncodeMpc(set));
    WriteBytes("s.wav", gamedata::WaveBytes({}, std::string(64, '\x10')));
    WriteBytes("p.b16", gamedata::EncodeBm16(6, 4, 0xFFFF, std::vector<std::uint16_t>(24, 0x1234)));
    std::vector<gamedata::MonoGlyph> g12(96, gamedata::MonoGlyph(6, 12)), g16(256, gamedata::MonoGlyph(8, 16));
    for (auto& g : g12) g.on.assign(g.on.size(), true);
    for (auto& g : g16) g.on.assign(g.on.size(), true);
    WriteBytes("font/ASC12.FNT", gamedata::EncodeDotFont(g12, 96, 6, 12));
    WriteBytes("font/ASC16.FNT", gamedata::EncodeDotFont(g16, 256, 8, 16));
    WriteBytes("font/HZK16.FNT", gamedata::EncodeDotFont({}, 87 * 94, 16, 16));
    std::vector<gamedata::CoverageGlyph> fx(87 * 94, gamedata::CoverageGlyph(400, 5));
    WriteBytes("font/libian20.fon", gamedata::EncodeFontfx(20, 20, fx));
    Font12.Load("ASC12.FNT");
    Font16.Load();
    Fontfx.LoadFont("libian20.fon");
    SetDataDir("");
    return true;
  }();
  (void)done;
}

std::int32_t Le32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

constexpr std::int32_t kCodes[] = {
    WvMsgCode::LButtonUp,  WvMsgCode::LButtonDown, WvMsgCode::LButtonHeld,   WvMsgCode::RButtonDown,
    WvMsgCode::MouseMove,  WvMsgCode::MouseRest,   WvMsgCode::ButtonHeld,    WvMsgCode::ButtonPressed,
    WvMsgCode::ButtonClicked, WvMsgCode::ScrollChanged, WvMsgCode::DragEnd, WvMsgCode::KeyDown,
};
constexpr int kCalls = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  std::size_t textEnd = 0;
  while (textEnd < size && data[textEnd]) ++textEnd;
  std::string text(reinterpret_cast<const char*>(data), textEnd);
  // No system paths: a name such as "/dev/stdin" would only make the run wait.
  for (char& c : text) {
    if (c == '/' || c == ':') c = '_';
  }
  WriteBytes("f.ini", text);
  SetDataDir("");
  MessageQueue.Clear();

  TvWindow window;
  TvButton button;
  TvCheckBox check;
  TvImage image;
  TvLabel label;
  TvScrollBar bar;
  TvBitmap bitmap;
  TvDragBox boxes[2];
  TvTrackBtn track;
  TvMeter meter;
  TvWindow* const all[] = {&window, &button, &check, &image, &label, &bar, &bitmap, &boxes[0], &boxes[1], &track, &meter};
  constexpr int kAll = static_cast<int>(std::size(all));
  for (TvWindow* w : all) w->Init("f.ini");
  // A tree two levels deep, and links that must be refused.
  window.AddChild(&button);
  window.AddChild(&check);
  window.AddChild(&bar);
  button.AddChild(&image);
  button.AddSibling(&label);
  label.AddChild(&bitmap);
  bitmap.AddSibling(&boxes[0]);
  window.AddSibling(&boxes[1]);
  boxes[1].AddSibling(&track);
  track.AddChild(&meter);
  meter.AddChild(&window);
  bar.AddChild(&window);
  image.AddSibling(&image);
  window.AddChild(&label);
  track.AddSibling(&boxes[1]);

  const auto frame = [&](const WvMsg& m) {
    window.Layout(m.p1 & 0xFF, m.p2 & 0xFF);
    window.Update(m);
    // What the widgets posted goes round once more, as a frame takes it.
    WvMsg posted;
    for (int n = 0; n < 64 && MessageQueue.Get(posted); ++n) window.Update(posted);
    MessageQueue.Clear();
    window.Paint();
  };
  // After a page, or a drag of a bar that moves its slide, the position is
  // at Min or above and the slide lies on its track (until then both are
  // where the files put them).
  const auto settled = [&](bool paged) {
    if ((paged || bar.Style == 0 || bar.Style == 1) && bar.Position < bar.Min) std::abort();
    const std::int32_t offset = bar.Style == 0 ? bar.Slide.Left : bar.Style == 1 ? bar.Slide.Top : bar.SlideBegin;
    if (bar.SlideBegin <= bar.SlideEnd && (offset < bar.SlideBegin || offset > bar.SlideEnd)) std::abort();
  };
  for (std::size_t at = textEnd + 1; at + 10 <= size; at += 10) {
    const std::uint8_t* r = data + at;
    const std::int32_t sender = r[0] == 0 ? 0 : r[0] == 0xFF ? bar.Slide.Id : all[r[0] % kAll]->Id;
    const int pick = r[1] % (static_cast<int>(std::size(kCodes)) + kCalls);
    const std::int32_t p1 = Le32(r + 2), p2 = Le32(r + 6);
    if (pick < static_cast<int>(std::size(kCodes))) {
      frame(WvMsg{sender, kCodes[pick], p1, p2, 0});
      continue;
    }
    switch (pick - static_cast<int>(std::size(kCodes))) {
      case 0: meter.SetValue(p1, p2); break;
      case 1: bar.PageUp(); settled(true); break;
      case 2: bar.PageDown(); settled(true); break;
      case 3: bar.OnSlide(p1, p2); settled(false); break;
      case 4: track.SetFade(p1); break;
      case 5: label.SetPair(p1, p2); break;
      case 6: label.SetText(text.c_str() + static_cast<std::uint32_t>(p1) % (text.size() + 1)); break;
      case 7: all[static_cast<std::uint32_t>(p1) % kAll]->Hide(); break;
      case 8: all[static_cast<std::uint32_t>(p1) % kAll]->Show(); break;
      default:
        MouseCursor.dragIndex_ = p1;
        MouseCursor.dragKind_ = p2;
        break;
    }
    frame(WvMsg{0, WvMsgCode::None, p1, p2, 0});
  }
  window.Layout(0, 0);
  window.Paint();
  // The libraries' slots go back for the next input.
  for (TvWindow* w : all) {
    ImgLib.Free(w->Image);
    WavLib.Free(w->Sound);
  }
  ImgLib.Free(bar.Slide.Image);
  WavLib.Free(bar.Slide.Sound);
  WavLib.Free(track.HoverSound);
  MouseCursor.dragIndex_ = MouseCursor.dragKind_ = 0;
  return 0;
}
