// The network tests' way into a session for the real-window tests:
//
//   netroad GAME join   a headless script that goes past the logo video and
//                       by the lobby road joins the first session listed as
//                       the first character of the list; it ends with the
//                       wait for the game, and lines added after it count
//                       from its first frame
#include <cstdio>
#include <string>

#include "e2e/NetGames.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[2]) != "join") {
    std::fprintf(stderr, "usage: netroad GAME join\n");
    return 2;
  }
  std::fputs(e2e::JoinSession(argv[1]).c_str(), stdout);
  return 0;
}
