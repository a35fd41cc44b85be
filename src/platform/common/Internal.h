// Shared pieces of the two back ends; not for use above src/platform.
#pragma once

#include <string>

namespace plat::internal {

// SIGINT and SIGTERM end the application loop like a quit message.
void InstallQuitSignals();
bool QuitSignalled();
void ClearQuitSignal();

// Holds an abstract Unix socket named after the user and the given suffix;
// false when another process holds it. Abstract names live in the network
// namespace, so separate namespaces run separate instances.
bool AcquireNamedLock(const std::string& suffix);

}  // namespace plat::internal
