// The lobby widgets on fuzzed layouts and fuzzed input. The input is up to
// seven parts split at lines "%%": parts 0 to 5 become the files f0.ini to
// f5.ini of the game folder, part 6 is a tail of 8-byte input records.
// Every widget class is initialised from f0.ini (its sub-widgets from the
// files f0.ini names), then takes the records one by one as a screen would
// hand them in, with whatever the widgets post drained and handed on, and
// is laid out and drawn after each.
//
// A record: op, a, x (i16), y (i16), b, c. The ops are mouse and key
// messages, messages from the widget's own sub-widgets, clock steps, rows,
// the top row, appended text, a new origin, Show and Hide, and a picture.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "frontend/NkButton.h"
#include "frontend/NkEdit.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "frontend/NkScrollBar.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "net/Chat.h"
#include "platform/Clock.h"

namespace {

struct Setup {
  plat::ManualClock clock;
  Setup() {
    fuzzgame::Game& game = fuzzgame::TheGame();
    gamedata::MpcSpec spriteSet;
    spriteSet.width = 12;
    spriteSet.height = 10;
    spriteSet.interval = 40;
    spriteSet.palette = {{0, 0, 0}, {200, 60, 40}, {40, 200, 60}};
    for (int f = 0; f < 3; ++f) {
      spriteSet.frames.push_back(gamedata::EncodeSpriteFrame(12, 10, std::vector<int>(120, 1 + f % 2)));
    }
    const std::string mpc = gamedata::EncodeMpc(spriteSet);
    game.Write("img.mpc", reinterpret_cast<const std::uint8_t*>(mpc.data()), mpc.size());
    const std::string font(4096, '\x5A');
    game.Write("font/ASC16.FNT", reinterpret_cast<const std::uint8_t*>(font.data()), font.size());
    Font16.Load();
    SetDataDir("");
    plat::SetClock(&clock);
  }
};

// Parts 0 .. 5 are files, part 6 (after the sixth "%%") the tail.
std::vector<std::string_view> Split(std::string_view data) {
  std::vector<std::string_view> parts;
  while (parts.size() < 6) {
    const std::size_t cut = data.find("\n%%\n");
    if (cut == std::string_view::npos) break;
    parts.push_back(data.substr(0, cut));
    data.remove_prefix(cut + 4);
  }
  parts.push_back(data);
  return parts;
}

std::int32_t Wide(std::int16_t v, std::uint8_t a) {
  // Now and then far beyond the screen, to reach the 32-bit edges.
  return a & 0x80 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)) * 65537u) : v;
}

void Drain(NkWindow& w) {
  WvMsg m;
  for (int guard = 0; guard < 100 && MessageQueue.Get(m); ++guard) w.HandleMessage(&m);
}

void Run(NkWindow& w, std::string_view tail, plat::ManualClock& clock) {
  NkPoint origin{0, 0};
  auto* list = dynamic_cast<NkListBox*>(&w);
  auto* edit = dynamic_cast<NkEdit*>(&w);
  auto* picture = dynamic_cast<NkPicture*>(&w);
  w.Layout(&origin);
  w.Draw();
  for (std::size_t i = 0; i + 8 <= tail.size() && i < 8 * 200; i += 8) {
    const auto* r = reinterpret_cast<const std::uint8_t*>(tail.data() + i);
    const std::uint8_t op = r[0], a = r[1], b = r[6], c = r[7];
    const std::int32_t x = Wide(static_cast<std::int16_t>(r[2] | r[3] << 8), a);
    const std::int32_t y = Wide(static_cast<std::int16_t>(r[4] | r[5] << 8), a);
    const std::int32_t sub = WrapAdd(w.Id(), a & 7);  // the widget or one of its sub-widgets
    WvMsg m{0, 0, x, y, b};
    switch (op % 16) {
      case 0: m.code = WvMsgCode::LButtonDown; break;
      case 1: m.code = WvMsgCode::LButtonUp; break;
      case 2: m.code = WvMsgCode::LButtonHeld; break;
      case 3: m = WvMsg{0, WvMsgCode::KeyDown, a, 0, 0}; break;
      case 4: m = WvMsg{sub, WvMsgCode::LobbyScrollChanged, x, 0, 0}; break;
      case 5: m = WvMsg{sub, WvMsgCode::LobbyButtonPressed, 0, 0, 0}; break;
      case 6: m = WvMsg{sub, WvMsgCode::LobbyButtonHeld, x, y, 0}; break;
      case 7: clock.AdvanceMs(static_cast<std::uint16_t>(x)); break;
      case 8:
        if (list) list->AddString(std::string(a % 40, static_cast<char>(b)) + static_cast<char>(c));
        break;
      case 9:
        if (list) list->SetTopIndex(x);
        break;
      case 10:
        if (list) {
          list->Rows().Clear();
          list->SetSelected(y);
        }
        break;
      case 11:
        if (edit) {
          const char text[4] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), 0};
          edit->AppendText(text);
        }
        break;
      case 12: origin = NkPoint{x, y}; break;
      case 13:
        if (a & 1) w.Show();
        else w.Hide();
        if (list && (a & 2)) list->ScrollBar().Hide();
        break;
      case 14:
        if (picture && (a & 1)) picture->SetImage(a & 2 ? "img.mpc" : "none.mpc");
        else if (picture) picture->ClearImage();
        break;
      default:
        Chat.SetShiftKeys(a & 1);
        m = WvMsg{0, WvMsgCode::MouseMove, x, y, 0};
        break;
    }
    if (m.code) {
      w.HandleMessage(&m);
      Drain(w);
    }
    w.Layout(&origin);
    w.Draw();
  }
}

void EmptyLibraries() {
  for (int h = 1; h < TImgLib::kSlots; ++h) {
    while (ImgLib.Count(h) > 0) ImgLib.Free(h);
  }
  WavLib.UnloadAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  fuzzgame::Game& game = fuzzgame::TheGame();
  const std::vector<std::string_view> parts = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string file = "f" + std::to_string(i) + ".ini";
    if (i < parts.size()) {
      game.Write(file, reinterpret_cast<const std::uint8_t*>(parts[i].data()), parts[i].size());
    } else {
      std::error_code ec;
      std::filesystem::remove(game.root + "/" + file, ec);
    }
  }
  const std::string_view tail = parts.size() == 7 ? parts[6] : std::string_view();
  {
    const std::unique_ptr<NkWindow> widgets[] = {
        std::make_unique<NkWindow>(),  std::make_unique<NkImage>(), std::make_unique<NkButton>(),
        std::make_unique<NkPicture>(), std::make_unique<NkEdit>(),  std::make_unique<NkListBox>(),
        std::make_unique<NkScrollBar>(),
    };
    for (const std::unique_ptr<NkWindow>& w : widgets) {
      setup.clock.SetTick(static_cast<std::uint32_t>(size) * 977u);
      Chat.SetShiftKeys(0);
      w->Init("f0.ini");
      Run(*w, tail, setup.clock);
      MessageQueue.Clear();
    }
  }  // the widgets go before the libraries are emptied
  EmptyLibraries();
  DebugLogClear();
  return 0;
}
