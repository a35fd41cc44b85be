// A wire into this test program's own network namespace (NetTestSupport):
// a veth pair whose far end, vsb, holds this machine's address 10.9.9.1/24
// and whose near end, vsa, holds none. What a packet socket writes into
// vsa arrives at vsb as from a machine of the subnet, whatever source
// address it names (0.0.0.0, the subnet's broadcast, 127.0.0.9: vsb takes
// loopback sources, route_localnet), and what this machine sends out of
// vsb (to 10.9.9.7, which answers at vsa, or to the subnet's broadcast) is
// caught at vsa. Replies to 0.0.0.0 stay on this machine: a socket bound
// to their port hears them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace netpeer {
class Forger;
}

namespace vethtest {

inline constexpr const char* kHere = "10.9.9.1";
inline constexpr const char* kMachine = "10.9.9.7";
inline constexpr const char* kBroadcast = "10.9.9.255";
inline constexpr const char* kNetwork = "10.9.9.0";

// A UDP datagram seen on the wire.
struct Datagram {
  std::uint32_t from = 0, to = 0;  // network order
  std::uint16_t fromPort = 0, toPort = 0;
  std::vector<std::uint8_t> payload;
};

class Veth {
 public:
  Veth();
  ~Veth();
  Veth(const Veth&) = delete;
  Veth& operator=(const Veth&) = delete;
  // False when the wire could not be made (not root, no namespace).
  bool Ready() const { return ready_; }
  // A UDP datagram from from:fromPort to to:toPort, into vsa.
  bool Send(const char* from, std::uint16_t fromPort, const char* to, std::uint16_t toPort,
            const std::vector<std::uint8_t>& payload) const;
  // What this machine sent out of vsb since the last call.
  std::vector<Datagram> Caught() const;
  // Runs a shell command in the namespace; true when it succeeded.
  static bool Run(const std::string& command);

 private:
  bool ready_ = false;
  std::unique_ptr<netpeer::Forger> send_;  // into vsa, through a packet socket
  int catch_ = -1;
  int index_ = 0;
};

// A UDP socket of this machine bound to any address and `port` (0: one of
// its own), reading without waiting.
class Socket {
 public:
  explicit Socket(std::uint16_t port = 0);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  std::uint16_t Port() const;
  // The payloads that came since the last call.
  std::vector<std::vector<std::uint8_t>> Received() const;

 private:
  int fd_ = -1;
};

// A CONNECT outside any connection with the right check, as a joiner
// sends it first (data: the cookie it gives along).
std::vector<std::uint8_t> ConnectDatagram(std::uint32_t connectId, std::uint32_t data = 0);
// True when the datagram begins with a VERIFY_CONNECT.
bool IsVerify(const std::vector<std::uint8_t>& datagram);

// Waits until `done` holds, looking every few milliseconds, up to ms scaled
// by the tests' slowness.
bool Until(int ms, const std::function<bool()>& done);

}  // namespace vethtest
