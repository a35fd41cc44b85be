// The headless build's script command for the network:
//
//     net loss PCT          drop PCT percent (0..100) of the datagrams every
//                           session service receives from now on
#include <string>
#include <vector>

#include "platform/Net.h"
#include "platform/headless/HeadlessInternal.h"

namespace plat::headless {

bool HandleNetCommand(const std::vector<std::string>& w) {
  if (w.size() != 3 || w[0] != "net" || w[1] != "loss") return false;
  NetSetIncomingLoss(std::stoi(w[2]));
  return true;
}

}  // namespace plat::headless
