// Stand-in bodies until the AI is built.
#include "world/NpcAI.h"

#include "world/Npc.h"

constinit TNpcAI NpcAI;

int CAI_SHOOK::ProcessAI(int) { return 0; }
int CAI_KU::ProcessAI(int) { return 0; }

TNpcAI::~TNpcAI() {
  for (CAi*& behaviour : cache_) {
    delete behaviour;
    behaviour = nullptr;
  }
}
void TNpcAI::Process(int slot) { current = slot; }
CAi* TNpcAI::Behaviour(int) { return nullptr; }

void TNpc::RunScript() {}
void TNpc::AttackNpc(int) {}
