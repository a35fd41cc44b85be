// Stand-ins for the network game's rules and senders that the game world
// calls, until network play is built: a session of one, hosted here, in
// death match, where nothing needs to be sent.
#include "net/NetPlayerSet.h"

#include "net/NetGameStandIn.h"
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

std::vector<NetStandInCall>& NetStandInCalls() {
  static std::vector<NetStandInCall> calls;
  return calls;
}

namespace {
void Record(const char* name, std::vector<int> args) { NetStandInCalls().push_back({name, std::move(args)}); }
}  // namespace

void VNetPlayerSet::CountKill(int killer, int victim) { Record("CountKill", {killer, victim}); }
void VNetPlayerSet::SendWalkTo(int c, int r, int oc, int orow) { Record("SendWalkTo", {c, r, oc, orow}); }
void VNetPlayerSet::SendRunTo(int c, int r, int oc, int orow) { Record("SendRunTo", {c, r, oc, orow}); }
void VNetPlayerSet::SendReleaseMagic(int art, int tc, int tr, int oc, int orow) {
  Record("SendReleaseMagic", {art, tc, tr, oc, orow});
}
void VNetPlayerSet::SendAttack(int oc, int orow, int tc, int tr) { Record("SendAttack", {oc, orow, tc, tr}); }
void VNetPlayerSet::SendTransfer(int c, int r) { Record("SendTransfer", {c, r}); }
void VNetPlayerSet::SendRebornPos(int npc, int c, int r) { Record("SendRebornPos", {npc, c, r}); }
void VNetPlayerSet::SendRequestObj(int object) { Record("SendRequestObj", {object}); }
void VNetPlayerSet::GrantObjToSelf(int object) { Record("GrantObjToSelf", {object}); }
void VNetPlayerSet::SendNpcDead(int victim, int killer, int c, int r, int dir) {
  Record("SendNpcDead", {victim, killer, c, r, dir});
}
void VNetPlayerSet::SendFreeze(int npc, int duration, int c, int r) { Record("SendFreeze", {npc, duration, c, r}); }
void VNetPlayerSet::Leave() { joined_ = false; }
