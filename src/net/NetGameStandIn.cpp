// Stand-ins for the network game's rules and senders that the game world
// calls, until network play is built: a session of one, hosted here, in
// death match, where nothing needs to be sent.
#include "net/NetPlayerSet.h"

#include <cstring>

#include "net/NetGameStandIn.h"
#include "world/Map.h"

int VNetPlayerSet::GameMode() const { return 0; }
bool VNetPlayerSet::IsHost() const { return NetStandIn().host; }
int VNetPlayerSet::GetTeamOfNpc(int) const { return 0; }
const char* VNetPlayerSet::GetNameOfNpc(int npc) const {
  if (npc < 100 || npc > 107) return nullptr;
  const std::string& name = NetStandIn().names[npc - 100];
  return name.empty() ? nullptr : name.c_str();
}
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

int VNetPlayerSet::SendChat(const char* text) {
  if (!text || std::strlen(text) > 99) return 0;
  Record("SendChat", Bytes(text));
  return 1;
}

// The rule of the network game: only the host, only while half the limit
// is not below the best kills, and only above twice the best kills.
int VNetPlayerSet::SetKillMax(std::int32_t n) {
  NetStandInSession& s = NetStandIn();
  if (!s.host || s.killLimit / 2 < s.bestKills || n <= 2 * s.bestKills) return 0;
  s.killLimit = n;
  Record("SetKillMax", {n});
  return 1;
}

void VNetPlayerSet::KickByName(const char* name) {
  if (name) Record("KickByName", Bytes(name));
}

std::int32_t VNetPlayerSet::LocalSlot() const { return NetStandIn().localSlot; }
