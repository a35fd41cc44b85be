// The panel manager with the goods and martial-arts panels whose scroll
// bars come from fuzzed layout files (a bar's Position, Max and PageSize
// pick the entries its slots show), fed a fuzzed tail of mouse, key and
// state messages and changes of the player's lists. The lists' operations
// abort on an entry outside their tables, so any index that a layout or a
// drag could push past them is caught. The input is the goods bar's layout
// text, a NUL, the arts bar's, a NUL, then records of 10 bytes: an action,
// a slot or key, and two little-endian 32-bit parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "interface/GuiBottom.h"
#include "interface/GuiGoods.h"
#include "interface/GuiMagic.h"
#include "interface/PanelSlots.h"
#include "interface/Panels.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

bool GoodsEntry(int e) { return e >= 1 && e < TGoodsList::kEntries; }
bool ArtEntry(int e) { return e >= 1 && e < TMagicList::kEntries; }

void WriteText(const std::string& file, const std::string& text) {
  fuzzgame::TheGame().Write(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string Box(int left, int top, int w, int h) {
  return "[Init]\nLeft=" + std::to_string(left) + "\nTop=" + std::to_string(top) + "\nWidth=" + std::to_string(w) +
         "\nHeight=" + std::to_string(h) + "\n";
}

// The panels' fixed layouts: slots 20 x 20 in a grid of three.
void Prepare() {
  static const bool done = [] {
    (void)fuzzgame::TheGame();
    std::error_code ec;
    for (const char* folder : {"ini", "ini/ui", "ini/ui/goods", "ini/ui/magic", "ini/ui/bottom", "ini/ui/column",
                               "ini/ui/state"}) {
      std::filesystem::create_directory(fuzzgame::TheGame().root + "/" + folder, ec);
    }
    for (const char* folder : {"goods", "magic"}) {
      const std::string d = std::string("ini/ui/") + folder + "/";
      WriteText(d + "Window.ini", Box(0, 0, 96, 64));
      WriteText(d + "DragBox.ini", Box(0, 0, 96, 64));
      for (int k = 1; k <= 9; ++k) {
        WriteText(d + "Item" + std::to_string(k) + ".ini", Box(20 * ((k - 1) % 3), 20 * ((k - 1) / 3), 20, 20));
      }
      WriteText(d + "Slide.ini", Box(0, 0, 10, 10));
    }
    WriteText("ini/ui/bottom/Window.ini", Box(0, 60, 96, 4));
    for (int k = 1; k <= 8; ++k) WriteText("ini/ui/bottom/Item" + std::to_string(k) + ".ini", Box(10 * k, 0, 10, 4));
    PanelPlayer player = PanelDefaultPlayer();
    player.inputLive = [] { return 1; };
    player.useGoods = [](int e) {
      if (!GoodsEntry(e)) std::abort();
    };
    player.castArt = [](int e) {
      if (!ArtEntry(e)) std::abort();
    };
    player.takeOff = [](int worn, int free) {
      if (!GoodsEntry(worn) || !GoodsEntry(free)) std::abort();
      TGoods held = Player.Goods[worn];
      Player.Goods[worn] = Player.Goods[free];
      Player.Goods[free] = held;
    };
    player.swapGoods = [](int a, int b) {
      if (!GoodsEntry(a) || !GoodsEntry(b)) std::abort();
      TGoods held = Player.Goods[a];
      Player.Goods[a] = Player.Goods[b];
      Player.Goods[b] = held;
    };
    player.swapArts = [](int a, int b) {
      if (!ArtEntry(a) || !ArtEntry(b)) std::abort();
      TMagic held = Player.Magics[a];
      Player.Magics[a] = Player.Magics[b];
      Player.Magics[b] = held;
    };
    PanelPlayerTable() = player;
    return true;
  }();
  (void)done;
}

std::int32_t Le32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

std::string Field(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  const std::size_t from = at;
  while (at < size && data[at]) ++at;
  std::string text(reinterpret_cast<const char*>(data + from), at - from);
  if (at < size) ++at;
  for (char& c : text) {
    if (c == '/' || c == ':') c = '_';
  }
  return text;
}

// A point of a slot of the goods or arts panel (k 1..9), of the bottom
// bar (k 10..17), or anywhere.
void SlotPoint(int pick, std::int32_t p1, std::int32_t p2, std::int32_t& x, std::int32_t& y) {
  const int k = pick % 20;
  if (k >= 1 && k <= 9) {
    x = 20 * ((k - 1) % 3) + 5, y = 20 * ((k - 1) / 3) + 5;
  } else if (k >= 10 && k <= 17) {
    x = 10 * (k - 9) + 5, y = 62;
  } else {
    x = p1, y = p2;
  }
}

bool ValidDrag() {
  const std::int32_t i = MouseCursor.dragIndex_;
  if (i == 0) return true;
  return MouseCursor.dragKind_ == 0 ? GoodsEntry(i) : ArtEntry(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  std::size_t at = 0;
  WriteText("ini/ui/goods/ScrollBar.ini", Field(data, size, at));
  WriteText("ini/ui/magic/ScrollBar.ini", Field(data, size, at));
  SetDataDir("");
  MessageQueue.Clear();
  for (int e = 0; e < TGoodsList::kEntries; ++e) Player.Goods[e] = TGoods{};
  for (int e = 0; e < TMagicList::kEntries; ++e) Player.Magics[e] = TMagic{};
  Player.slot = 100;
  Player.Magic = 0;
  Panels.Init();
  Panels.CloseAll();

  const WvRect view{0, 0, fuzzgame::kW, fuzzgame::kH};
  const auto frame = [&](WvMsg m) {
    Panels.Layout(view);
    Panels.HandleMessage(m);
    WvMsg posted;
    for (int n = 0; n < 64 && MessageQueue.Get(posted); ++n) Panels.HandleMessage(posted);
    MessageQueue.Clear();
    Panels.Draw();
    if (!ValidDrag()) std::abort();
  };
  static constexpr std::int32_t kMouse[] = {WvMsgCode::LButtonDown, WvMsgCode::LButtonUp, WvMsgCode::RButtonDown,
                                            WvMsgCode::MouseMove, WvMsgCode::MouseRest};
  for (; at + 10 <= size; at += 10) {
    const std::uint8_t* r = data + at;
    const std::int32_t p1 = Le32(r + 2), p2 = Le32(r + 6);
    std::int32_t x = 0, y = 0;
    switch (r[0] % 10) {
      case 0:
      case 1:
      case 2:
        SlotPoint(r[1], p1, p2, x, y);
        frame(WvMsg{0, kMouse[r[0] % 5], x, y, 0});
        break;
      case 3:
        SlotPoint(r[1], p1, p2, x, y);
        frame(WvMsg{0, kMouse[(r[0] / 10) % 5], x, y, 0});
        break;
      case 4: frame(WvMsg{0, WvMsgCode::KeyDown, r[1], p1, 0}); break;
      case 5: {
        // Goods in an entry of the table, of any kind and icon.
        TGoods& g = Player.Goods[1 + static_cast<std::uint32_t>(p1) % 99];
        g = TGoods{};
        g.fileName[0] = r[1] & 1 ? 'g' : 0;
        g.Kind = p2 % 3;
        g.count = p2;
        g.iconHandle = p2 >> 8;
        break;
      }
      case 6: {
        TMagic& m = Player.Magics[1 + static_cast<std::uint32_t>(p1) % 49];
        m.fileName[0] = 'm';
        m.active = r[1] & 1;
        m.iconHandle = p2;
        break;
      }
      case 7: Player.Magic = p1; break;
      case 8:
        // A drag that a message from elsewhere claims.
        frame(WvMsg{r[1] % 2 ? GoodsPanel.Item[1 + r[1] % 9].Id : BottomPanel.Item[1 + r[1] % 8].Id,
                    WvMsgCode::DragDrop, p1, p2, 0});
        break;
      default:
        frame(WvMsg{r[1] % 2 ? GoodsPanel.ScrollBar.Id : MagicPanel.ScrollBar.Id,
                    r[1] % 3 ? WvMsgCode::ScrollChanged : WvMsgCode::GoodsChanged, p1, p2, 0});
        Panels.Refresh();
        break;
    }
  }
  Panels.CloseAll();
  MouseCursor.dragIcon_ = 0;
  MouseCursor.dragIndex_ = MouseCursor.dragKind_ = 0;
  return 0;
}
