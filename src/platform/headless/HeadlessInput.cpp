// Scripted keyboard and mouse of the headless build.
#include "platform/headless/HeadlessInternal.h"

namespace plat::headless {

bool HandleInputCommand(const std::vector<std::string>&) { return false; }

}  // namespace plat::headless
