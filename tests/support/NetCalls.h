// The calls the game world made into the network game (its senders and
// kill counts), for the world's tests: the first use starts recording on
// the global network game.
#pragma once

#include <ostream>
#include <vector>

#include "net/NetPlayerSet.h"

inline std::vector<NetCall>& NetCalls() {
  static std::vector<NetCall> calls;
  static const bool installed = [] {
    NetPlayerSet.SetCallRecord(&calls);
    return true;
  }();
  (void)installed;
  return calls;
}

inline void PrintTo(const NetCall& c, std::ostream* os) {
  *os << c.name << "(";
  for (std::size_t i = 0; i < c.args.size(); ++i) *os << (i ? ", " : "") << c.args[i];
  *os << ")";
}
