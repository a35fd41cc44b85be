// What the stand-in network game was asked to send and count, for the world
// tests until network play is built.
#pragma once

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
