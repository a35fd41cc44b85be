#include "net/NetTestSupport.h"

#include "support/TestSupport.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace nettest {
namespace {

bool BringLoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ifreq r{};
  std::strncpy(r.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(fd, SIOCGIFFLAGS, &r) == 0;
  r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP);
  ok = ok && ioctl(fd, SIOCSIFFLAGS, &r) == 0;
  close(fd);
  return ok;
}

// Before main and before any thread: a namespace of our own.
const bool g_private = [] {
  if (geteuid() != 0) return false;
  if (unshare(CLONE_NEWNET) != 0) return false;
  return BringLoopbackUp();
}();

}  // namespace

bool PrivateNamespace() { return g_private; }

plat::NetConfig Config() {
  plat::NetConfig c;
  // In the shared namespace a port of our own process keeps us apart from
  // other test runs.
  c.discoveryPort = g_private ? plat::kNetDiscoveryPort : static_cast<std::uint16_t>(30000 + getpid() % 20000);
  c.lossPercent = 0;
  return c;
}

std::string RunProgram(const std::string& command, int limitSeconds) {
  const std::string line =
      "timeout -s KILL " + std::to_string(testsupport::Scaled(limitSeconds * 1000) / 1000) + " " + command + " 2>&1";
  FILE* p = popen(line.c_str(), "r");
  if (!p) return "";
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

}  // namespace nettest
