// Stand-in bodies until the character resources are built.
#include "world/NpcRes.h"

int TNpcRes::Load(const char*) {
  loaded = 1;
  return 1;
}
void TNpcRes::Free() { loaded = 0; }
int TNpcRes::LoadAction(int, char*) { return 0; }
void TNpcRes::FreeAction(int) {}
std::uint32_t TNpcRes::HasAction(int) const { return 0; }
void TNpcRes::SetAction(int slot) { current = slot; }
int TNpcRes::Tick() { return 0; }
int TNpcRes::HalfFrames() const { return framesPerDirection / 2; }
void TNpcRes::SetInterval(std::int32_t ms) { Interval = ms; }
void TNpcRes::RestoreInterval() { Interval = Interval_bak; }
void TNpcRes::PlaySound(int, int, int) {}
void TNpcRes::StopSound() {}
void TNpcRes::SetEffect(int, int) {}
void TNpcRes::Draw(int, int, int, int) {}
void TNpcRes::DrawAlpha(int, int, int, int) {}
void TNpcRes::DrawShadow(int, int, int) {}
void TNpcRes::DrawOutline(int, int, int) {}
void TNpcRes::DrawTrail(int, int, int, int) {}
int TNpcRes::FrameFor(int direction) const {
  return framesPerDirection * (direction >= 0 && direction < directions ? direction : 0) + m_nFrame;
}
