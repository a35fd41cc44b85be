// Network tests run inside a network namespace of their own when the test
// program may make one (as root): then nothing they send leaves it and no
// other test run sees it. Otherwise they use loopback with a discovery port
// of their own process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Net.h"

namespace nettest {

// True when this process runs in a private network namespace.
bool PrivateNamespace();
// Settings for a service of the tests: the test port, short time-outs
// where the test does not measure them.
plat::NetConfig Config();
// Runs a program and returns its standard output (bounded by its own
// --time and a hard limit of limitSeconds, scaled by the tests slowness).
std::string RunProgram(const std::string& command, int limitSeconds);

}  // namespace nettest
