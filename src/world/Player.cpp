// Stand-in bodies until the local player is built.
#include "world/Player.h"

constinit TPlayer Player;

void TPlayer::OnInput(WvMsg&) {}
void TPlayer::GoTo(int, int) {}
void TPlayer::WalkTo(int, int) {}
void TPlayer::RunTo(int, int) {}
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
int TPlayer::UseThew(std::int32_t) { return 0; }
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
