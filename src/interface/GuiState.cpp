#include "interface/GuiState.h"

#include "engine/Gb2312.h"
#include "interface/PanelSlots.h"
#include "world/Npc.h"

GuiState StatePanel;

GuiState::~GuiState() = default;

void GuiState::Init() {
  LoadRoot("\\ini\\ui\\state");
  TitleImage.Init("Title.ini");
  Image.Init("Image.ini");
  LabLife.Init("Lab生命.ini"_gb);
  LabThew.Init("Lab体力.ini"_gb);
  LabMana.Init("Lab内力.ini"_gb);
  LabAttack.Init("Lab攻击.ini"_gb);
  LabDefend.Init("Lab防御.ini"_gb);
  LabEvade.Init("Lab闪避.ini"_gb);
  TvWindow* const members[] = {&TitleImage, &Image, &LabLife, &LabThew, &LabMana, &LabAttack, &LabDefend, &LabEvade};
  for (TvWindow* w : members) Window.AddChild(w);
}

void GuiState::Refresh() {
  const TNpc* npc = PanelSlots::Character();
  if (!npc) return;
  LabLife.SetPair(npc->Life, npc->LifeMax);
  LabThew.SetPair(npc->Thew, npc->ThewMax);
  LabMana.SetPair(npc->Mana, npc->ManaMax);
  LabAttack.SetInt(npc->Attack_);
  LabDefend.SetInt(npc->Defend);
  LabEvade.SetInt(npc->Evade);
}

void GuiState::OnMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::StateChanged) Refresh();
}
