/*
 * Copies the character's life, thew and mana, each with its maximum, into three meters whenever a
 * StateChanged message comes. HandleMessage does not pass anything on to the base class, so other
 * messages end here.
 */
#include "interface/GuiColumn.h"

#include "interface/PanelSlots.h"
#include "world/Npc.h"
#include "world/Player.h"

GuiColumn ColumnPanel;

GuiColumn::~GuiColumn() = default;

void GuiColumn::Init() {
  LoadRoot("\\ini\\ui\\column");
  Column.Init("Column.ini");
  ColLife.Init("ColLife.ini");
  ColThew.Init("ColThew.ini");
  ColMana.Init("ColMana.ini");
  Window.AddChild(&Column);
  Window.AddChild(&ColLife);
  Window.AddChild(&ColThew);
  Window.AddChild(&ColMana);
}

void GuiColumn::HandleMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::StateChanged) Update();
}

void GuiColumn::Update() {
  const TNpc* npc = PanelSlots::Character();
  // Without a character there is nothing to read, so this must come before the values are used.
  if (!npc) return;
  ColLife.SetValue(npc->Life, npc->LifeMax);
  ColThew.SetValue(npc->Thew, npc->ThewMax);
  ColMana.SetValue(npc->Mana, npc->ManaMax);
}
