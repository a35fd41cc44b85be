// The network tests' way into a session for the real-window tests and the
// measurements:
//
//   netroad GAME join        a headless script that goes past the logo video
//                            and by the lobby road joins the first session
//                            listed as the first character of the list
//   netroad GAME host MODE   the same road hosting a session on the first
//                            map in MODE (0 death match, 1 team battle,
//                            2 chase) with the kill limit 15
//
// Both end with the wait for the game, and lines added after them count
// from its first frame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/NetGames.h"

int main(int argc, char** argv) {
  const std::string what = argc >= 3 ? argv[2] : "";
  if (argc == 3 && what == "join") {
    std::fputs(e2e::JoinSession(argv[1]).c_str(), stdout);
    return 0;
  }
  if (argc == 4 && what == "host") {
    std::fputs(e2e::HostSession(argv[1], std::atoi(argv[3])).c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "usage: netroad GAME join | netroad GAME host MODE\n");
  return 2;
}
