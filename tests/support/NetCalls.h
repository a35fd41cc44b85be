// The calls the game world made into the network game (its senders and
// kill counts), for the world's tests: the first use starts recording on
// the global network game.
#pragma once

#include <ostream>
#include <source_location>
#include <vector>

#include "net/NetPlayerSet.h"
#include "support/TestSupport.h"

inline std::vector<NetCall>& NetCalls() {
  static std::vector<NetCall> calls;
  static const bool installed = [] {
    NetPlayerSet.SetCallRecord(&calls);
    return true;
  }();
  (void)installed;
  return calls;
}

// The last call made; a failed assertion at the caller's line when none
// was made.
inline NetCall LastNetCall(std::source_location where = std::source_location::current()) {
  return testsupport::Last(NetCalls(), where);
}

inline void PrintTo(const NetCall& c, std::ostream* os) {
  *os << c.name << "(";
  for (std::size_t i = 0; i < c.args.size(); ++i) *os << (i ? ", " : "") << c.args[i];
  *os << ")";
}
