// The demo game folder for the benchmarks on the demo valley: mkgame writes
// it into a temporary folder, the display opens at 640x480 with a view of
// the same size (its presents unpaced: a flip costs its copy, not the wait
// for the refresh), and the valley's map is loaded. Made once per program, on
// first use; the folder is removed when the program ends.
#pragma once

#include <string>

namespace bench {

struct DemoValley {
  std::string root;  // the game folder
  bool ok = false;   // the folder written, the display open, the map loaded
};

const DemoValley& Valley();

}  // namespace bench
