/*
 * Shows a nine-entry window onto the player's goods list, placed by the scroll bar. Slots are tied
 * to positions, not goods: EntryOf works out the entry from the bar each time, and Refresh must
 * run after a scroll or a list change so that the icons match what a click will act on. OnMessage
 * handles drag end, scrolling and list changes first, then passes slot actions to PanelSlots.
 */
#include "interface/GuiGoods.h"

#include <cstdio>

#include "engine/MouseCursor.h"
#include "interface/GuiToolTip.h"
#include "interface/PanelSlots.h"
#include "interface/Panels.h"
#include "world/Player.h"

GuiGoods GoodsPanel;

GuiGoods::~GuiGoods() = default;

void GuiGoods::Init() {
  LoadRoot("\\ini\\ui\\goods");
  TitleImage.Init("Title.ini");
  DragBox.Init("DragBox.ini");
  Gold.Init("Gold.ini");
  Money.Init("Money.ini");
  char name[16];
  for (int k = 1; k <= kSlots; ++k) {
    std::snprintf(name, sizeof name, "Item%d.ini", k);
    Item[k].Init(name);
  }
  ScrollBar.Init("ScrollBar.ini");
  Window.AddChild(&TitleImage);
  Window.AddChild(&DragBox);
  Window.AddChild(&Gold);
  Window.AddChild(&Money);
  // The bar and the slots are children of DragBox, not of Window.
  DragBox.AddChild(&ScrollBar);
  for (int k = 1; k <= kSlots; ++k) DragBox.AddChild(&Item[k]);
}

// With the bar at 3, slot 2 stands for entry 5.
std::int32_t GuiGoods::EntryOf(int k) const { return PanelSlots::EntryOf(ScrollBar.Position, k); }

int GuiGoods::SlotOf(std::int32_t sender) const {
  return PanelSlots::SlotOfId(Item, kSlots, sender);
}

void GuiGoods::Refresh() {
  for (int k = 1; k <= kSlots; ++k) {
    const std::int32_t e = EntryOf(k);
    // A slot past the list's end shows nothing.
    if (PanelSlots::GoodsShown(e)) {
      Item[k].Image = Player.Goods[e].iconHandle;
      std::snprintf(Item[k].Caption, sizeof Item[k].Caption, "%d", static_cast<int>(Player.Goods[e].count));
    } else {
      // Icon and caption are both cleared, or a slot scrolled onto an empty entry would still show
      // the goods it held before.
      Item[k].Image = 0;
      Item[k].Caption[0] = 0;
    }
  }
  // The money figure is set only here, so it follows a change of money at the next Refresh.
  Money.SetInt(Player.Money);
}

void GuiGoods::OnMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::DragEnd:
      MouseCursor.dragIcon_ = 0;
      MouseCursor.dragIndex_ = 0;
      MouseCursor.dragKind_ = 0;
      return;
    case WvMsgCode::ScrollChanged:
      if (msg.sender == ScrollBar.Id) Refresh();
      return;
    case WvMsgCode::GoodsChanged:
      Refresh();
      return;
    default:
      break;
  }
  const int k = SlotOf(msg.sender);
  // No slot has number 0, so messages from other widgets stop here.
  if (!k) return;
  const std::int32_t e = EntryOf(k);
  switch (msg.code) {
    case WvMsgCode::DragStart:
      PanelSlots::StartGoodsDrag(e, Item[k].Image);
      break;
    case WvMsgCode::DragDrop:
      // Takes only a real entry of the goods kind; an art's number would otherwise be read as a
      // goods entry.
      if (msg.p1 != 0 && msg.p2 == PanelSlots::kGoodsKind) PanelSlots::DropGoods(msg.p1, e);
      break;
    case WvMsgCode::DragRightClick:
      PanelSlots::UseGoods(e);
      break;
    case WvMsgCode::HoverEnter:
      if (PanelSlots::GoodsShown(e)) PanelSetTable().toolTip->ShowGoods(e);
      break;
    default:
      break;
  }
}
