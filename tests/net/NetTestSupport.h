// Network tests run inside a network namespace of their own when the test
// program may make one (as root): then nothing they send leaves it and no
// other test run sees it. Otherwise they use loopback with a discovery port
// of their own process.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform/Net.h"

namespace nettest {

// True when this process runs in a private network namespace.
bool PrivateNamespace();
// Settings for a service of the tests: the test port, short time-outs
// where the test does not measure them.
plat::NetConfig Config();
// Chooses the service's TCP/IP connection, as the game's connection screen
// does; false when it cannot.
bool ConnectTcpIp(plat::NetService& service);
// Runs a program and returns its standard output (bounded by its own
// --time and a hard limit of limitSeconds, scaled by the tests slowness).
std::string RunProgram(const std::string& command, int limitSeconds);

// A netpeer (tools/netpeer) running in the background, its output written
// to DIR/NAME.txt as it goes; bounded by its own --time and limitSeconds.
class Netpeer {
 public:
  Netpeer(const std::string& dir, const std::string& name, const std::string& args, int limitSeconds);
  ~Netpeer() { Wait(); }
  Netpeer(const Netpeer&) = delete;
  Netpeer& operator=(const Netpeer&) = delete;
  void Wait();
  std::string Output() const;
  // True once its output holds the text, within ms scaled by the tests'
  // slowness; false at once when it has ended without it.
  bool WaitFor(const std::string& text, int ms) const;
  int Pid() const;
  // Ends its run as the end of its --time would (SIGTERM).
  void Stop() const;

 private:
  std::string out_, pid_;
  std::future<void> done_;
};

// The line a netpeer printed for a sender: "from NAME guaranteed G inorder I
// unreliable U intact T dup D bad B other O", or "".
std::string StreamFrom(const std::string& output, const std::string& name);

}  // namespace nettest
