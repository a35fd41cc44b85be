// Stand-ins for the network game's rules and senders that the game world
// calls, until network play is built: a session of one, hosted here, in
// death match, where nothing needs to be sent.
#include "net/NetPlayerSet.h"
#include "world/Map.h"

int VNetPlayerSet::GameMode() const { return 0; }
bool VNetPlayerSet::IsHost() const { return true; }
int VNetPlayerSet::GetTeamOfNpc(int) const { return 0; }
const char* VNetPlayerSet::GetNameOfNpc(int) const { return nullptr; }
int VNetPlayerSet::NextPlayerNpc(int) const { return 0; }
void VNetPlayerSet::GetTeamStartCell(int team, std::int32_t& column, std::int32_t& row) const {
  if (team == 0) Map.GetRedPos(column, row);
  else Map.GetWhitePos(column, row);
}
void VNetPlayerSet::CountKill(int, int) {}
void VNetPlayerSet::SendWalkTo(int, int, int, int) {}
void VNetPlayerSet::SendRunTo(int, int, int, int) {}
void VNetPlayerSet::SendReleaseMagic(int, int, int, int, int) {}
void VNetPlayerSet::SendAttack(int, int, int, int) {}
void VNetPlayerSet::SendTransfer(int, int) {}
void VNetPlayerSet::SendRebornPos(int, int, int) {}
void VNetPlayerSet::SendRequestObj(int) {}
void VNetPlayerSet::GrantObjToSelf(int) {}
void VNetPlayerSet::SendNpcDead(int, int, int, int, int) {}
void VNetPlayerSet::SendFreeze(int, int, int, int) {}
void VNetPlayerSet::Leave() { joined_ = false; }
