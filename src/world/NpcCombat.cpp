// Stand-in bodies until combat is built.
#include "world/Npc.h"

void TNpc::Damage(int, std::int32_t, int) {}
void TNpc::Stun(int, std::int32_t) {}
void TNpc::LoseLife(std::int32_t) {}
void TNpc::LoseMana(std::int32_t) {}
void TNpc::LoseThew(std::int32_t) {}
void TNpc::ApplyEffect(int, int, std::int32_t, std::int32_t) {}
void TNpc::EndEffect(int) {}
void TNpc::Freeze(std::int32_t) {}
void TNpc::Unfreeze() {}
void TNpc::Death() { m_Doing = NpcAction::Death; }
void TNpc::Rebirth(int) {}
void TNpc::RunDeathScript() {}
// Stand-in until combat is built: the death animation runs once and the
// figure stays on its last frame.
void TNpc::DeathTick() {
  if (res.m_nFrame < res.framesPerDirection - 1) res.Tick();
}
