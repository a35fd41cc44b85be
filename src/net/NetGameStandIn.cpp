// Stand-ins for the network game's rules and senders that the game world
// calls, until network play is built: a session of one, hosted here, in
// death match, where nothing needs to be sent.
#include "net/NetPlayerSet.h"

#include "net/NetGameStandIn.h"
#include "world/Map.h"

int VNetPlayerSet::GameMode() const { return mode_; }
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

NetStandInSession& NetStandIn() {
  static NetStandInSession session;
  return session;
}

std::string NetStandInText(const NetStandInCall& call) {
  std::string text;
  for (int byte : call.args) text += static_cast<char>(byte);
  return text;
}

namespace {
std::vector<int> Bytes(const char* text) {
  std::vector<int> out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}
}  // namespace

// The rule of the network game: only the host, only while half the limit
// is not below the best kills, and only above twice the best kills; the
// new limit then goes to every player.
int VNetPlayerSet::SetKillMax(std::int32_t n) {
  NetStandInSession& s = NetStandIn();
  if (!IsHost() || s.killLimit / 2 < s.bestKills || n <= 2 * s.bestKills) return 0;
  s.killLimit = n;
  NetStandInRecord("SetKillMax", {n});
  SendControl(n);
  return 1;
}

void VNetPlayerSet::KickByName(const char* name) {
  if (name) NetStandInRecord("KickByName", Bytes(name));
}
