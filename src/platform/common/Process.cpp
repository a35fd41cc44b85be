#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/common/Internal.h"

namespace plat::internal {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
int g_lockSocket = -1;

extern "C" void OnQuitSignal(int) { g_quitSignal = 1; }

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a quit signal interrupts a call that blocks, so that it
  // can end the program.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() { return g_quitSignal != 0; }
void ClearQuitSignal() { g_quitSignal = 0; }

bool AcquireNamedLock(const std::string& suffix) {
  if (g_lockSocket >= 0) return true;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // cannot tell; do not keep the player out
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string name = "varlo2net." + std::to_string(geteuid());
  if (!suffix.empty()) name += "." + suffix;
  const std::size_t max = sizeof(addr.sun_path) - 1;
  if (name.size() > max) name.resize(max);
  // Leading NUL: the abstract namespace, released by the kernel at exit.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    const bool held = errno == EADDRINUSE;
    close(fd);
    return !held;
  }
  g_lockSocket = fd;
  return true;
}

}  // namespace plat::internal
