// A session of netpeer processes on this test program's loopback (its own
// network namespace, as root) and a machine that never joins it attacking
// it with datagrams of its own (netpeer raw): spoofed DISCONNECTs and
// unsequenced commands carrying chat and deaths, in both directions, and
// CONNECTs that never complete. The honest streams pass whole, nobody
// leaves, nothing arrives under another's name, and a joiner is seated at
// once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "net/NetTestSupport.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Has;

std::string Port() { return "--port " + std::to_string(nettest::Config().discoveryPort); }

class NetStranger : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!nettest::PrivateNamespace()) GTEST_SKIP() << "a stranger's raw socket needs root and a namespace of its own";
    char dir[] = "/tmp/netstrangerXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  std::string dir_;
};

TEST_F(NetStranger, SpoofedDatagramsEndNothingAndSayNothing) {
  // Streams of 40 messages a second through the host, long enough to
  // outlast the attack.
  const std::string stream = "--count 700 --unreliable 700 --rate 40";
  nettest::Netpeer hub(dir_, "hub", Port() + " --time 30 --players 3 " + stream + " host Hub", 60);
  ASSERT_TRUE(hub.WaitFor("hosting", 10000)) << hub.Output();
  nettest::Netpeer ann(dir_, "ann", Port() + " --time 29 --session Hub --players 3 " + stream + " join Ann", 60);
  nettest::Netpeer bob(dir_, "bob", Port() + " --time 29 --session Hub --players 3 " + stream + " join Bob", 60);
  for (const nettest::Netpeer* p : {&hub, &ann, &bob}) ASSERT_TRUE(p->WaitFor("streaming", 15000)) << p->Output();
  // Everything the two clients hold on the wire, as the host's and the
  // clients' sources in turn, at 36,000 datagrams a second, from while the
  // streams go on until all three were sent (its own time only bounds it).
  nettest::Netpeer zed(dir_, "zed",
           "raw " + Port() + " --time 120 --session Hub --client 127.0.0.1@" + std::to_string(ann.Pid()) +
               " --client 127.0.0.1@" + std::to_string(bob.Pid()) + " spoof",
           150);
  ASSERT_TRUE(zed.WaitFor("raw spoof host player", 30000)) << zed.Output();
  for (const nettest::Netpeer* p : {&hub, &ann, &bob}) ASSERT_FALSE(Has(p->Output(), "stream sent")) << "too late";
  for (const nettest::Netpeer* p : {&hub, &ann, &bob}) EXPECT_TRUE(p->WaitFor("stream sent", 60000)) << p->Output();
  zed.Stop();
  zed.Wait();
  ASSERT_TRUE(Has(zed.Output(), "raw sent ")) << zed.Output();
  for (nettest::Netpeer* p : {&hub, &ann, &bob}) p->Wait();
  const struct {
    const nettest::Netpeer& peer;
    const char* self;
  } checks[] = {{hub, "Hub"}, {ann, "Ann"}, {bob, "Bob"}};
  for (const auto& c : checks) {
    const std::string out = c.peer.Output();
    ASSERT_TRUE(Has(out, "done")) << c.self << ":\n" << out;
    const std::string during = out.substr(0, out.find("done"));
    EXPECT_FALSE(Has(during, "sys 49")) << c.self << ":\n" << out;
    for (const char* other : {"Hub", "Ann", "Bob"}) {
      if (std::string(other) == c.self) continue;
      EXPECT_FALSE(Has(during, std::string("sys 5 ") + other + "\n")) << c.self << ": " << other << " left";
      // Whole and in order; nothing of the game's (a chat line, a death)
      // in the name of anyone.
      const std::string line = nettest::StreamFrom(out, other);
      EXPECT_TRUE(Has(line, "guaranteed 700 inorder 1 ")) << c.self << ": " << line;
      EXPECT_TRUE(Has(line, "intact 1 dup 0 bad 0 other 0")) << c.self << ": " << line;
    }
  }
}

TEST_F(NetStranger, ConnectsThatNeverCompleteLockNobodyOut) {
  nettest::Netpeer hub(dir_, "hub", Port() + " --time 20 --players 9 --count 0 host Hub", 40);
  ASSERT_TRUE(hub.WaitFor("hosting", 10000)) << hub.Output();
  // 24 every two seconds from another address, and ten times that.
  for (const char* rate : {"12", "120"}) {
    SCOPED_TRACE(rate);
    // Until Joe's join is over (its own time only bounds it).
    nettest::Netpeer zed(dir_, std::string("zed") + rate,
             "raw " + Port() + " --time 120 --session Hub --from 127.0.0.2 --rate " + rate + " connect", 150);
    // Past the first two seconds' worth: every peer of the host held, were
    // the CONNECTs kept (it tells its count at 1, 2, 4 ...).
    int past = 1;
    while (past < 2 * std::atoi(rate)) past *= 2;
    ASSERT_TRUE(zed.WaitFor("raw connects " + std::to_string(past) + "\n", 30000)) << zed.Output();
    const auto start = std::chrono::steady_clock::now();
    nettest::Netpeer joe(dir_, std::string("joe") + rate, Port() + " --time 4 --session Hub --count 0 join Joe", 30);
    EXPECT_TRUE(joe.WaitFor("joined Hub", 2000)) << joe.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(testsupport::Scaled(2000)));
    zed.Stop();
    zed.Wait();
    EXPECT_TRUE(Has(zed.Output(), "raw sent ")) << zed.Output();
  }
}

}  // namespace
