// Stand-ins for the network game's rules and senders that the game world
// calls, until network play is built: a session of one, hosted here, in
// death match, where nothing needs to be sent.
#include "net/NetPlayerSet.h"

#include "net/NetGameStandIn.h"
#include "world/Map.h"

int VNetPlayerSet::GameMode() const { return 0; }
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

void NetStandInRecord(const char* name, std::vector<int> args) {
  auto& calls = NetStandInCalls();
  if (calls.size() >= 1000) calls.erase(calls.begin());
  calls.push_back({name, std::move(args)});
}

void VNetPlayerSet::CountKill(int killer, int victim) { NetStandInRecord("CountKill", {killer, victim}); }
void VNetPlayerSet::Leave() { joined_ = false; }
