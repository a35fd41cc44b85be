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
// Notes a call (the senders note theirs too); the oldest notes go past a
// thousand.
void NetStandInRecord(const char* name, std::vector<int> args);

// The stand-in rules' kill limit and best kills, set by the tests.
struct NetStandInSession {
  std::int32_t killLimit = 15;
  std::int32_t bestKills = 0;
};
NetStandInSession& NetStandIn();
// The text a recorded call carried (KickByName): one byte an argument.
std::string NetStandInText(const NetStandInCall& call);
