// Sessions between netpeer processes: on loopback (this test program's own
// namespace when it may make one) and, as root, over a bridge between
// namespaces of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "net/NetTestSupport.h"
#include "support/TestSupport.h"

namespace {

// Starts netpeer programs as separate processes and judges their sessions by searching the text
// they print. The loopback tests hand each process the discovery port from nettest::Config(), so
// host and joiners look in the same place, and a joiner starts only after the host. The bridge
// test leaves the whole set-up to a script run in a fresh network namespace and reads one output
// file per machine.
std::string Here() { return testsupport::ProgramDir(); }
std::string SourceDir() { return testsupport::SourceDir(); }

std::string Netpeer() { return Here() + "/../netpeer --port " + std::to_string(nettest::Config().discoveryPort); }

using testsupport::Has;

// Runs netpeer on its own thread so that the test can start the next peer meanwhile; get() then
// blocks until that process ends. The lambda copies args because the caller's temporary string is
// gone before the thread is done with it.
std::future<std::string> Start(const std::string& args, int limit) {
  return std::async(std::launch::async, [=] { return nettest::RunProgram(Netpeer() + " " + args, limit); });
}

TEST(NetPeer, HonestStreamsPassAHostilePeerUnchanged) {
  // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/netpeerXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string port = "--port " + std::to_string(nettest::Config().discoveryPort);
  const std::string stream = " --players 3 --count 1000 --unreliable 1000 --rate 20 ";
  nettest::Netpeer host(dir, "hub", port + " --time 72" + stream + "host Hub", 90);
  ASSERT_TRUE(host.WaitFor("hosting", 10000)) << host.Output();
  nettest::Netpeer ann(dir, "ann", port + " --time 71 --session Hub" + stream + "join Ann", 90);
  nettest::Netpeer bob(dir, "bob", port + " --time 71 --session Hub" + stream + "join Bob", 90);
  // The hostile peer comes once the three stream to each other: were it
  // seated first, it would count among the three players each waits for,
  // and a stream could begin before its receiver joined.
  for (const nettest::Netpeer* p : {&host, &ann, &bob}) ASSERT_TRUE(p->WaitFor("streaming", 30000)) << p->Output();
  nettest::Netpeer evil(dir, "eve", port + " --time 60 --session Hub hostile Eve", 80);
  // All four must have ended before the outputs are read, otherwise a report could be cut short.
  for (nettest::Netpeer* p : {&host, &ann, &bob, &evil}) p->Wait();
  const std::string h = host.Output(), a = ann.Output(), b = bob.Output(), e = evil.Output();
  std::system((std::string("rm -rf ") + dir).c_str());
  // Without this the test would also pass when the hostile peer had sent nothing.
  ASSERT_TRUE(Has(e, "hostile sent")) << e;
  struct Check {
    const std::string& out;
    const char* self;
  } checks[] = {{h, "Hub"}, {a, "Ann"}, {b, "Bob"}};
  for (const auto& c : checks) {
    // Also guarantees that the find below hits: with npos, substr would return the whole output,
    // departures after the report included.
    ASSERT_TRUE(Has(c.out, "done")) << c.self << ":\n" << c.out;
    // Until its report: the others leave only after it.
    const std::string during = c.out.substr(0, c.out.find("done"));
    for (const char* other : {"Hub", "Ann", "Bob"}) {
      if (std::string(other) == c.self) continue;
      const std::string found = nettest::StreamFrom(c.out, other);
      ASSERT_FALSE(found.empty()) << c.self << " heard nothing from " << other << ":\n" << c.out;
      // The closing space keeps "inorder 1" from matching a longer number such as 10.
      EXPECT_TRUE(Has(found, "guaranteed 1000 inorder 1 ")) << c.self << ": " << found;
      EXPECT_TRUE(Has(found, "intact 1 dup 0 bad 0")) << c.self << ": " << found;
      EXPECT_FALSE(Has(during, std::string("sys 5 ") + other + "\n")) << c.self << ": " << other << " left";
    }
    EXPECT_FALSE(Has(during, "sys 49")) << c.self;
  }
}

TEST(NetPeer, AKilledClientIsGoneOnTheHost) {
  auto host = Start("--time 12 --players 2 --count 0 host Hub", 30);
  // Gives the host a second to open its session before Joe looks for it.
  sleep(1);
  auto joe = Start("--time 10 --session Hub --players 2 --count 100 --rate 50 --kill-after 2 join Joe", 30);
  const std::string h = host.get(), j = joe.get();
  ASSERT_TRUE(Has(j, "joined Hub")) << j;
  EXPECT_FALSE(Has(j, "done")) << j;  // it died without a word
  EXPECT_TRUE(Has(h, "sys 3 Joe")) << h;
  EXPECT_TRUE(Has(h, "sys 5 Joe")) << h;
}

TEST(NetPeer, MachinesOnABridgeFindAndJoinEachOther) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
  const std::string script = SourceDir() + "/tests/net/netns_bridge.sh";
  char dir[] = "/tmp/netns_bridgeXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = nettest::RunProgram(
      "unshare --net " + script + " " + Here() + "/../netpeer " + dir, 40);
  // A file that is missing yields an empty string, so the expectations below fail and print it.
  auto read = [&](int n) {
    std::ifstream in(std::string(dir) + "/m" + std::to_string(n) + ".txt");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string ann = read(1), list = read(3), joe = read(4);
  // Joe joins Ann, so the listing may count one or two players there, depending on which came
  // first; Bob's session stays at one.
  EXPECT_TRUE(Has(list, "session Ann arena 0 15 1/8") || Has(list, "session Ann arena 0 15 2/8")) << out << list;
  EXPECT_TRUE(Has(list, "session Bob arena 0 15 1/8")) << out << list;
  EXPECT_TRUE(Has(joe, "joined Ann")) << joe;
  EXPECT_TRUE(Has(joe, "from Ann guaranteed 200 inorder 1 unreliable")) << joe;
  EXPECT_TRUE(Has(ann, "from Joe guaranteed 200 inorder 1 unreliable")) << ann;
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
