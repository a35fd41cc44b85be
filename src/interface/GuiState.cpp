/*
 * Copies the character's figures into the labels and swaps the portrait when the class changes. A
 * hidden panel gets no StateChanged, so whoever shows it must call Refresh as well, as the panels'
 * toggle does.
 */
#include "interface/GuiState.h"

#include <cstdio>

#include "engine/Gb2312.h"
#include "interface/PanelSlots.h"
#include "media/ImgLib.h"
#include "net/Records.h"
#include "world/Npc.h"

GuiState StatePanel;

GuiState::~GuiState() = default;

void GuiState::Init() {
  LoadRoot("\\ini\\ui\\state");
  // The layout's picture is loaded anew below, so the next ShowPortrait must not take its class as
  // already shown.
  portraitType_ = -1;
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
  ShowPortrait(ChosenPlayer.type);
}

void GuiState::ShowPortrait(std::int32_t type) {
  if (type < 0 || type > 3) type = 0;
  if (type == portraitType_) return;
  // Set before the load: a class without a file is not tried again until another class has been
  // asked for.
  portraitType_ = type;
  char name[40];
  std::snprintf(name, sizeof name, "\\mpc\\ui\\state\\Portrait%d.mpc", static_cast<int>(type));
  const int image = ImgLib.Load(name);
  if (!image) return;
  // Freed only once the new picture is there, so a failed load keeps the old one.
  ImgLib.Free(Image.Image);
  Image.Image = image;
}

void GuiState::OnMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::StateChanged) Refresh();
}
