// What the stand-in network game was asked to send and count, for the world
// tests until network play is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NetStandInCall {
  std::string name;
  std::vector<int> args;
  bool operator==(const NetStandInCall&) const = default;
};

std::vector<NetStandInCall>& NetStandInCalls();

// The stand-in session's state that the chat's commands ask about, set by
// the tests: whether this machine hosts, the local slot, the players'
// names, the kill limit and the best kills.
struct NetStandInSession {
  bool host = true;
  std::int32_t localSlot = 0;
  std::string names[8];
  std::int32_t killLimit = 15;
  std::int32_t bestKills = 0;
};
NetStandInSession& NetStandIn();
// The text a recorded call carried (SendChat, KickByName): one byte an
// argument.
std::string NetStandInText(const NetStandInCall& call);
