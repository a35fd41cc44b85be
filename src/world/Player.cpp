// Stand-in bodies until the local player is built.
#include "world/Player.h"

#include "engine/DInput.h"
#include "world/Map.h"
#include "world/Npc.h"

constinit TPlayer Player;

// --- stand-in of the character developer until the player is built: a left
// click in the map view walks (or, in run mode, runs) there; R toggles run
// mode. ---
void TPlayer::OnInput(WvMsg& message) {
  if (!slot || !Npc[slot].Taken()) return;
  if (message.code == WvMsgCode::KeyDown && message.p1 == DIKey::R) runMode = !runMode;
  if (message.code == WvMsgCode::LButtonDown && Map.InView(message.p1, message.p2)) {
    int column, row;
    Map.ScreenToCell(message.p1, message.p2, column, row);
    GoTo(column, row);
  }
}
void TPlayer::GoTo(int column, int row) {
  if (runMode) RunTo(column, row);
  else WalkTo(column, row);
}
void TPlayer::WalkTo(int column, int row) {
  if (!slot) return;
  TNpc& npc = Npc[slot];
  if (column == 0 && row == 0) {
    column = npc.m_DesX;
    row = npc.m_DesY;
  }
  npc.SetCommand(NpcAction::Walk, column, row);
}
void TPlayer::RunTo(int column, int row) {
  if (!slot) return;
  if (Npc[slot].Thew >= 1) Npc[slot].SetCommand(NpcAction::Run, column, row);
  else WalkTo(column, row);
}
int TPlayer::UseThew(std::int32_t n) {
  if (!slot || Npc[slot].Thew < n) return 0;
  Npc[slot].Thew -= n;
  return 1;
}
// --- end of the stand-in ---
void TPlayer::CenterView() {}
void TPlayer::CenterViewOn(int) {}
void TPlayer::SetPos(int, int) {}
void TPlayer::PlaceAt(int, int) {}
void TPlayer::SetDir(int) {}
void TPlayer::TeleportToCursor() {}
void TPlayer::Teleport(int, int) {}
void TPlayer::DrawHover() {}
void TPlayer::DrawTrans() {}
void TPlayer::DrawSpectator() {}
void TPlayer::UseMagic(int) {}
void TPlayer::CastCurrentMagic() {}
void TPlayer::CastMagicOf(int, int) {}
int TPlayer::FindMagicByIndex(int) const { return 0; }
int TPlayer::UseMana(std::int32_t) { return 0; }
void TPlayer::LearnMagic(const char*) {}
void TPlayer::ForgetMagic(const char*) {}
void TPlayer::AddMagicExp(std::int32_t) {}
void TPlayer::SetMagicLevel(const char*, std::int32_t) {}
void TPlayer::UseGoods(int) {}
void TPlayer::ThrowGoods(int) {}
void TPlayer::DelGoods(const char*) {}
void TPlayer::GetGoods(const char*) {}
void TPlayer::TakeOff(int, int) {}
void TPlayer::AddEquipBonus(int) {}
void TPlayer::RemoveEquipBonus(int) {}
void TPlayer::AddLife(std::int32_t, int) {}
void TPlayer::AddThew(std::int32_t, int) {}
void TPlayer::AddMana(std::int32_t, int) {}
void TPlayer::AddLifeMax(std::int32_t) {}
void TPlayer::AddThewMax(std::int32_t) {}
void TPlayer::AddManaMax(std::int32_t) {}
void TPlayer::AddMoney(std::int32_t) {}
void TPlayer::AddExp(std::int32_t) {}
void TPlayer::LevelUp() {}
void TPlayer::ApplyLevel(std::int32_t) {}
void TPlayer::SetFastMode(int) {}
void TPlayer::Jump(int, int, int) {}
void TPlayer::Summon(std::int32_t, int, int) {}
int TPlayer::Load(const char*) { return 0; }
int TPlayer::LoadNet(const char*, int) { return 0; }
int TPlayer::Save(const char*) { return 0; }
void TPlayer::Free() { slot = 0; }
void TPlayer::LoadSounds() {}
