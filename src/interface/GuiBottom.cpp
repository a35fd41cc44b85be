/*
 * Connects eight drag slots and seven buttons to fixed entries of the player's goods and arts. The
 * slots hold no list data of their own: the refresh methods copy icons and counts out of Player
 * when a GoodsChanged or MagicChanged message arrives. OnMessage first settles the messages that
 * need no slot, then maps the sender to a slot and the slot to its list entry, and leaves drags,
 * drops and goods use to PanelSlots.
 */
#include "interface/GuiBottom.h"

#include <cstdio>

#include "engine/DInput.h"
#include "engine/MouseCursor.h"
#include "interface/GuiToolTip.h"
#include "interface/PanelSlots.h"
#include "interface/Panels.h"
#include "world/Player.h"

GuiBottom BottomPanel;

namespace {

// These ranges must match EntryOf: slots 1..3 give 82..84 and slots 4..8 give 40..44.
constexpr int kFirstGoods = 82;
constexpr int kLastGoods = 84;
constexpr int kFirstArt = 40;
constexpr int kLastArt = 44;

}  // namespace

GuiBottom::~GuiBottom() = default;

void GuiBottom::Init() {
  LoadRoot("\\ini\\ui\\bottom");
  TvButton* const buttons[] = {&BtnState, &BtnEquip, &BtnGoods, &BtnMagic, &BtnNotes, &BtnOption, &BtnXiuLian};
  const char* const files[] = {"BtnState.ini", "BtnEquip.ini", "BtnGoods.ini", "BtnMagic.ini",
                               "BtnNotes.ini", "BtnOption.ini", "BtnXiuLian.ini"};
  // Buttons and files are paired by index, so both arrays must keep the same order.
  for (int i = 0; i < 7; ++i) buttons[i]->Init(files[i]);
  char name[16];
  // Slots count from 1, as their layout files do; Item[0] stays unused, which leaves 0 free to
  // mean "no slot".
  for (int k = 1; k <= kSlots; ++k) {
    std::snprintf(name, sizeof name, "Item%d.ini", k);
    Item[k].Init(name);
  }
  for (TvButton* b : buttons) Window.AddChild(b);
  for (int k = 1; k <= kSlots; ++k) Window.AddChild(&Item[k]);
}

// The goods and art ranges are not adjacent, so each kind has its own offset: slot 3 gives 81 + 3
// = 84, slot 4 gives 36 + 4 = 40.
std::int32_t GuiBottom::EntryOf(int k) { return k <= kGoodsSlots ? 81 + k : 36 + k; }

int GuiBottom::SlotOf(std::int32_t sender) const {
  return PanelSlots::SlotOfId(Item, kSlots, sender);
}

void GuiBottom::RefreshGoods() {
  for (int k = 1; k <= kGoodsSlots; ++k) {
    const TGoods& g = Player.Goods[EntryOf(k)];
    // An empty file name marks a free entry; its slot gets no icon, whatever iconHandle holds.
    Item[k].Image = g.fileName[0] ? g.iconHandle : 0;
    std::snprintf(Item[k].Caption, sizeof Item[k].Caption, "%d", static_cast<int>(g.count));
  }
}

void GuiBottom::RefreshMagic() {
  for (int k = kGoodsSlots + 1; k <= kSlots; ++k) {
    const TMagic& m = Player.Magics[EntryOf(k)];
    // An inactive art gives image 0, so a slot loses its old icon when its art goes away.
    Item[k].Image = m.active ? m.iconHandle : 0;
  }
}

int GuiBottom::FirstFreeGoodsSlot() const {
  // Searches list entries, not slots, and returns an entry number; 0 is outside the range and can
  // stand for "none".
  for (int e = kFirstGoods; e <= kLastGoods; ++e) {
    if (!Player.Goods[e].fileName[0]) return e;
  }
  return 0;
}

int GuiBottom::FirstFreeMagicSlot() const {
  for (int e = kFirstArt; e <= kLastArt; ++e) {
    if (!Player.Magics[e].active) return e;
  }
  return 0;
}

void GuiBottom::QuickKey(const WvMsg& msg) {
  // Alt with a letter is a hot key of the game (Alt+C ends a script with
  // the cheats on), not a quick key.
  if (msg.p2 & WvModifier::Alt) return;
  const PanelPlayer& player = PanelPlayerTable();
  switch (msg.p1) {
    case DIKey::A:
    case DIKey::S:
    case DIKey::D:
    case DIKey::F:
    case DIKey::G:
      // The sum relies on A S D F G having consecutive key codes: D is A + 2 and casts entry 42.
      // Casting also requires live input, a condition not tested here for the goods keys.
      if (player.inputLive()) player.castArt(kFirstArt + msg.p1 - DIKey::A);
      break;
    case DIKey::Z:
    case DIKey::X:
    case DIKey::C:
      // Z X C have consecutive codes too: C is Z + 2 and uses entry 84.
      PanelSlots::UseGoods(kFirstGoods + msg.p1 - DIKey::Z);
      break;
    default:
      break;
  }
}

void GuiBottom::OnMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::KeyDown:
      QuickKey(msg);
      return;
    case WvMsgCode::DragEnd:
      // The cursor carries the dragged icon, entry and kind; all three are cleared together,
      // without asking who sent the message.
      MouseCursor.dragIcon_ = 0;
      MouseCursor.dragIndex_ = 0;
      MouseCursor.dragKind_ = 0;
      return;
    case WvMsgCode::ButtonClicked:
      if (msg.sender == BtnState.Id) {
        Panels.ToggleState();
      } else if (msg.sender == BtnGoods.Id) {
        Panels.ToggleGoods();
      } else if (msg.sender == BtnMagic.Id) {
        Panels.ToggleMagic();
      } else if (msg.sender == BtnOption.Id) {
        Panels.ToggleSystem();
      }
      // BtnEquip, BtnNotes and BtnXiuLian press and sound, and open nothing.
      return;
    case WvMsgCode::GoodsChanged:
      RefreshGoods();
      return;
    case WvMsgCode::MagicChanged:
      RefreshMagic();
      return;
    default:
      break;
  }
  // What remains concerns slots only; a sender that is not one of them gives 0 and is ignored.
  const int k = SlotOf(msg.sender);
  if (!k) return;
  const std::int32_t e = EntryOf(k);
  const bool goods = k <= kGoodsSlots;
  switch (msg.code) {
    case WvMsgCode::DragStart:
      if (goods) {
        PanelSlots::StartGoodsDrag(e, Item[k].Image);
      } else {
        PanelSlots::StartArtDrag(e, Item[k].Image);
      }
      break;
    case WvMsgCode::DragDrop:
      // p1 is the dragged entry, with 0 for none, and p2 its kind. The kind must match the slot's,
      // as both lists use plain entry numbers: art 40 dropped on slot 2 does nothing, while goods
      // 5 dropped there goes to DropGoods(5, 83).
      if (msg.p1 == 0) break;
      if (goods && msg.p2 == PanelSlots::kGoodsKind) {
        PanelSlots::DropGoods(msg.p1, e);
      } else if (!goods && msg.p2 == PanelSlots::kArtKind) {
        PanelSlots::DropArt(msg.p1, e);
      }
      break;
    case WvMsgCode::DragRightClick:
      if (goods) {
        PanelSlots::UseGoods(e);
      } else {
        // Chosen for the right click on the map, not cast.
        Player.Magic = e;
      }
      break;
    case WvMsgCode::HoverEnter:
      // The tooltip is asked for only when the entry has something to show.
      if (goods && PanelSlots::GoodsShown(e)) {
        PanelSetTable().toolTip->ShowGoods(e);
      } else if (!goods && PanelSlots::ArtShown(e)) {
        PanelSetTable().toolTip->ShowMagic(e);
      }
      break;
    default:
      break;
  }
}
