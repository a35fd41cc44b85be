/*
 * Puts the test program into a network namespace of its own before main where it may, and runs
 * netpeer processes in the background for the tests. The result is settled once in g_private, and
 * the port choice rests on it. A Netpeer starts its process through RunProgram on another thread,
 * and the test then follows it through its output and pid files.
 */
#include "net/NetTestSupport.h"

#include "support/TestSupport.h"

#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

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

// Outside a namespace, process 12345 gets 30000 + 2 * 2345 = 34690 and leaves 34691 to the lists;
// the highest result is 49998.
plat::NetConfig Config() {
  plat::NetConfig c;
  // In the shared namespace a port of our own process keeps us apart from
  // other test runs (an even one: the lists' port is the one after it).
  c.discoveryPort =
      g_private ? plat::kNetDiscoveryPort : static_cast<std::uint16_t>(30000 + 2 * (getpid() % 10000));
  c.lossPercent = 0;
  return c;
}

bool ConnectTcpIp(plat::NetService& service) {
  std::uint8_t data[64];
  std::uint32_t size = sizeof data;
  return plat::NetCreateCompoundAddress(plat::kNetProviderTcpIp, "", data, size) == plat::NetResult::Ok &&
         service.InitializeConnection(data, size) == plat::NetResult::Ok;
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

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// The single quotes leave $$ to the inner shell, and exec keeps that shell's pid for netpeer, so
// the pid file names the process that Stop signals.
Netpeer::Netpeer(const std::string& dir, const std::string& name, const std::string& args, int limitSeconds)
    : out_(dir + "/" + name + ".txt"), pid_(dir + "/" + name + ".pid") {
  const std::string netpeer = testsupport::ProgramDir() + "/../netpeer";
  // Its own pid first, for whoever needs its sockets.
  const std::string command = "sh -c 'echo $$ >" + pid_ + "; exec " + netpeer + " " + args + "' >" + out_;
  done_ = std::async(std::launch::async, [=] { RunProgram(command, limitSeconds); });
}

void Netpeer::Wait() {
  if (done_.valid()) done_.get();
}

std::string Netpeer::Output() const { return ReadAll(out_); }

bool Netpeer::WaitFor(const std::string& text, int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(ms));
  for (;;) {
    // Taken before the output is read: in the other order, text written just before the exit could
    // be missed.
    const bool ended = !done_.valid() || done_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (Output().find(text) != std::string::npos) return true;
    if (ended || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int Netpeer::Pid() const {
  const std::string p = ReadAll(pid_);
  return p.empty() ? 0 : std::stoi(p);
}

void Netpeer::Stop() const {
  // The pid of an ended process may already belong to another one, so it gets no signal.
  const bool ended = !done_.valid() || done_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  const int pid = Pid();
  if (!ended && pid > 0) kill(pid, SIGTERM);
}

std::string StreamFrom(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  std::string line, found;
  // The last matching line wins, and the space after the name keeps Ann from matching Anna.
  while (std::getline(lines, line))
    if (line.rfind("from " + name + " ", 0) == 0) found = line;
  return found;
}

}  // namespace nettest
