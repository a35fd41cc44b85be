/*
 * Shows nine entries of the player's arts at a time, placed by the scroll bar. Slot numbers become
 * list entries through EntryOf at the moment of use, so Refresh has to follow each scroll and each
 * MagicChanged to keep the icons in step with them. Slots can be dragged, dropped on and hovered
 * over; a right click on one has no effect here.
 */
#include "interface/GuiMagic.h"

#include <cstdio>

#include "engine/MouseCursor.h"
#include "interface/GuiToolTip.h"
#include "interface/PanelSlots.h"
#include "interface/Panels.h"
#include "world/Player.h"

GuiMagic MagicPanel;

GuiMagic::~GuiMagic() = default;

void GuiMagic::Init() {
  LoadRoot("\\ini\\ui\\magic");
  TitleImage.Init("Title.ini");
  DragBox.Init("DragBox.ini");
  char name[16];
  // Numbered from 1 to match the file names and to keep 0 for "no slot".
  for (int k = 1; k <= kSlots; ++k) {
    std::snprintf(name, sizeof name, "Item%d.ini", k);
    Item[k].Init(name);
  }
  ScrollBar.Init("ScrollBar.ini");
  Window.AddChild(&TitleImage);
  Window.AddChild(&DragBox);
  DragBox.AddChild(&ScrollBar);
  for (int k = 1; k <= kSlots; ++k) DragBox.AddChild(&Item[k]);
}

// With the bar at 4, slot 9 stands for entry 13.
std::int32_t GuiMagic::EntryOf(int k) const { return PanelSlots::EntryOf(ScrollBar.Position, k); }

int GuiMagic::SlotOf(std::int32_t sender) const {
  return PanelSlots::SlotOfId(Item, kSlots, sender);
}

void GuiMagic::Refresh() {
  for (int k = 1; k <= kSlots; ++k) {
    const std::int32_t e = EntryOf(k);
    // ArtShown is asked before the list is read, and an entry it refuses clears the slot's icon.
    Item[k].Image = PanelSlots::ArtShown(e) ? Player.Magics[e].iconHandle : 0;
  }
}

void GuiMagic::OnMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::DragEnd:
      // Cleared before the sender is looked up, so the drag ends whichever widget sent the
      // message.
      MouseCursor.dragIcon_ = 0;
      MouseCursor.dragIndex_ = 0;
      MouseCursor.dragKind_ = 0;
      return;
    case WvMsgCode::ScrollChanged:
      if (msg.sender == ScrollBar.Id) Refresh();
      return;
    case WvMsgCode::MagicChanged:
      Refresh();
      return;
    default:
      break;
  }
  const int k = SlotOf(msg.sender);
  if (!k) return;
  const std::int32_t e = EntryOf(k);
  switch (msg.code) {
    case WvMsgCode::DragStart:
      PanelSlots::StartArtDrag(e, Item[k].Image);
      break;
    case WvMsgCode::DragDrop:
      // p1 is the dragged entry and e the one under the drop; goods dropped on an art slot are
      // ignored, because their kind differs.
      if (msg.p1 != 0 && msg.p2 == PanelSlots::kArtKind) PanelSlots::DropArt(msg.p1, e);
      break;
    case WvMsgCode::HoverEnter:
      // An empty slot asks for no tooltip.
      if (PanelSlots::ArtShown(e)) PanelSetTable().toolTip->ShowMagic(e);
      break;
    default:
      break;
  }
}
