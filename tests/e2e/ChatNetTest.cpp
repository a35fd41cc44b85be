// The chat in a network game of headless machines on a real clock: a host
// and three clients, with a netpeer chatter (tools/netpeer) as a fifth
// player of a 20-byte name that sends good and bad chat messages. A line
// typed with the pinyin box reaches every other machine in white; the
// host's cheat keyword and commands act (a new kill limit everywhere, a
// client dropped), a client's act on nobody, the keyword never leaves its
// machine; the chatter's malformed, oversized and forged messages change
// nothing, and its 70-byte line shows where a 71-byte one does not fit.
// The machines order their steps by waits on their own traces: Bob types
// once he has the chatter's last line, the host once it has Bob's last
// line, Cat answers the new limit, and the host then drops Cat.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/NetGames.h"

namespace {

using e2e::Has;

using e2e::NetGames;

constexpr int kF11 = 87, kShift = 42, kCapsLock = 58, kEnter = 28, kSpace = 57;

// Key presses of a script, one every other frame from frame 1 of the
// segment on. Upper-case letters and "@" are typed with Caps Lock.
class Keys {
 public:
  Keys& Press(int code) {
    script_ += std::to_string(frame_) + " key " + std::to_string(code) + " down\n";
    script_ += std::to_string(frame_ + 1) + " key " + std::to_string(code) + " up\n";
    frame_ += 2;
    return *this;
  }
  Keys& Type(const std::string& text) {
    static const std::map<char, int> codes = {
        {'1', 2},  {'2', 3},  {'3', 4},  {'4', 5},  {'5', 6},  {'6', 7},  {'7', 8},  {'8', 9},  {'9', 10},
        {'0', 11}, {'=', 13}, {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22},
        {'i', 23}, {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35},
        {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49},
        {'m', 50}};
    for (char c : text) {
      const bool upper = c == '@' || (c >= 'A' && c <= 'Z');
      const char key = c == '@' ? '2' : upper ? static_cast<char>(c - 'A' + 'a') : c;
      if (upper) Press(kCapsLock);
      Press(codes.at(key));
      if (upper) Press(kCapsLock);
    }
    return *this;
  }
  // A whole line, sent with Enter.
  Keys& Line(const std::string& text) { return Type(text).Press(kEnter); }
  // What was pressed, then a wait for the trace text: the next keys count
  // from the frame it was met.
  Keys& WaitTrace(const std::string& text) {
    script_ += std::to_string(frame_) + " wait trace " + text + "\n";
    frame_ = 1;
    return *this;
  }
  // The end of the script: a quit after about `seconds` more (a bound; the
  // test asks the machines to quit earlier).
  std::string Script(int seconds) const { return script_ + std::to_string(frame_ + 30 * seconds) + " quit\n"; }

 private:
  int frame_ = 1;
  std::string script_;
};

// The texts of a machine's chat lines, "font F colour C: TEXT".
std::vector<std::string> ChatLines(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const auto at = line.find(" chat line ");
    if (at != std::string::npos) out.push_back(line.substr(at + 11));
  }
  return out;
}

int Count(const std::vector<std::string>& lines, const std::string& what) {
  int n = 0;
  for (const std::string& l : lines) n += Has(l, what);
  return n;
}

const std::string kWhite = "font 16 colour white: ";
// Twenty bytes: with " 说 : " the chat takes 70 bytes of text after it.
const std::string kChatter = "Twenty_Bytes_Name_20";

std::string NetpeerPath() {
  char here[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", here, sizeof here - 1);
  std::string bin(here, n > 0 ? static_cast<std::size_t>(n) : 0);
  return bin.substr(0, bin.rfind('/')) + "/../netpeer";
}

TEST(ChatNet, LinesAndCommandsReachEveryMachineAndBadChatChangesNothing) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  NetGames games(NetGames::Wire::Loopback, 5);
  Keys host, bob, cat, dan;
  // The host: its keyword and limit once Bob is done, the kick once Cat
  // answered the limit.
  host.WaitTrace("Bob 说 : @kickoff=Dan").Press(kF11).Line("lanyue").Line("@setkillmax=20").Press(kF11);
  host.WaitTrace("Cat 说 : ok").Press(kF11).Line("@kickoff=Cat").Press(kF11);
  // Bob: "hi" and 你好 through the pinyin box, then the keyword and the
  // host's commands on a client.
  bob.WaitTrace(kChatter + " 说 : done").Press(kF11).Type("hi").Press(kShift).Type("nihao");
  bob.Press(kSpace).Press(kEnter).Press(kShift).Press(kEnter);
  bob.Line("lanyue").Line("@setkillmax=30").Line("@kickoff=Dan").Press(kF11);
  cat.WaitTrace("net limit 20").Press(kF11).Line("ok").Press(kF11);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, e2e::HostSession(1) + host.Script(60)));
  ASSERT_TRUE(games.Prepare(2, "Bob", 1, e2e::JoinSession() + bob.Script(60)));
  ASSERT_TRUE(games.Prepare(3, "Cat", 2, e2e::JoinSession() + cat.Script(60)));
  ASSERT_TRUE(games.Prepare(4, "Dan", 3, e2e::JoinSession() + dan.Script(60)));
  ASSERT_TRUE(games.PrepareCommand(5, "exec '" + NetpeerPath() + "' --time 90 chatter " + kChatter));

  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1) << games.DebugLog(1);
  for (int n = 2; n <= 4; ++n) games.Start(n);
  ASSERT_TRUE(games.AllReach({2, 3, 4}, e2e::kInGame, 60000)) << games.Trace(2) << games.Trace(3) << games.Trace(4);
  // Everyone has everyone seated, then the chatter comes.
  ASSERT_TRUE(games.AllReach({1, 2, 3, 4}, "net seat 3 dpid", 30000)) << games.Trace(1);
  // The clients' slots go by the order they joined in.
  std::map<std::string, std::string> slotOf;
  for (const std::string& seat : e2e::Seats(games.TraceLines(1)))
    slotOf[seat.substr(seat.rfind(' ') + 1)] = seat.substr(0, seat.find(' '));
  ASSERT_EQ(slotOf.size(), 4u) << games.Trace(1);
  const std::string catSlot = slotOf["Cat"];
  // The chatter sends the moment the host has seated it: the clients get
  // its lines right behind the host's announcement of it.
  games.Start(5);
  ASSERT_TRUE(games.AllReach({1, 2, 3, 4}, kChatter + " 说 : done", 30000)) << games.Output(5) << games.Trace(1);
  // The kick is the last step: Cat's machine leaves, the others see him go.
  ASSERT_TRUE(games.WaitFor(1, "net kick " + catSlot + " dpid", 60000)) << games.Trace(1) << games.Trace(3);
  EXPECT_TRUE(games.WaitFor(3, "net dropped", 15000)) << games.Trace(3);
  EXPECT_TRUE(games.WaitFor(3, "state 10", 15000)) << games.Trace(3);
  EXPECT_TRUE(games.AllReach({2, 4}, "net leave " + catSlot + " dpid", 15000)) << games.Trace(2) << games.Trace(4);
  EXPECT_TRUE(games.AllReach({2, 4}, "Ann 说 : @kickoff=Cat", 15000)) << games.Trace(2) << games.Trace(4);
  // The traces as they stand before the machines are asked to quit.
  std::vector<std::string> traces(5);
  for (int n = 1; n <= 4; ++n) traces[n] = games.Trace(n);
  for (int n : {4, 3, 2, 1}) games.Quit(n);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(games.WaitEnd(n, 30000), 0) << n << "\n" << games.Trace(n);
  // The chatter ends when the host's session goes.
  EXPECT_EQ(games.WaitEnd(5, 30000), 0) << games.Output(5);
  EXPECT_TRUE(Has(games.Output(5), "chatter sent ")) << games.Output(5);

  const char* names[] = {"", "Ann", "Bob", "Cat", "Dan"};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(names[n]);
    const std::string& trace = traces[n];
    const auto lines = e2e::Lines(trace);
    const auto chat = ChatLines(lines);
    const auto seats = e2e::Seats(lines);
    // Bob's line everywhere else in white; his own echo without his name.
    if (n == 2) EXPECT_EQ(Count(chat, kWhite + "hi你好"), 1) << trace;
    else EXPECT_EQ(Count(chat, kWhite + "Bob 说 : hi你好"), 1) << trace;
    // Nothing else played up: no machine ended, nobody but Cat left.
    EXPECT_FALSE(Has(trace, "deadline")) << trace;
    if (n != 3) {
      EXPECT_FALSE(Has(trace, "net dropped")) << trace;
      EXPECT_EQ(Count(seats, " Cat"), 0) << trace;
    }
    for (int slot = 0; slot <= 4; ++slot) {
      if (std::to_string(slot) == catSlot) continue;
      EXPECT_FALSE(Has(trace, "net leave " + std::to_string(slot) + " ")) << trace;
      EXPECT_FALSE(Has(trace, "net kick " + std::to_string(slot) + " ")) << trace;
    }

    // The keyword stays where it was typed: a debug line there, nothing
    // sent. Commands: the host's act, Bob's are refused.
    EXPECT_EQ(Count(chat, "说 : lanyue"), 1) << trace;  // the chatter's line only
    EXPECT_EQ(Count(chat, "Ann 说 : lanyue") + Count(chat, "Bob 说 : lanyue"), 0) << trace;
    EXPECT_EQ(Has(trace, "chat cheats 1"), n <= 2) << trace;
    EXPECT_EQ(Count(lines, "chat cheats"), n <= 2 ? 1 : 0) << trace;
    if (n == 1) {
      EXPECT_TRUE(Has(trace, "chat entered \"lanyue\": command 1, sent 0")) << trace;
      EXPECT_TRUE(Has(trace, "chat setkillmax \"20\": accepted")) << trace;
      EXPECT_TRUE(Has(trace, "chat entered \"@setkillmax=20\": command 0, sent 1")) << trace;
      EXPECT_TRUE(Has(trace, "chat kickoff \"Cat\": kicked")) << trace;
    } else {
      // The host's accepted commands went out as lines too.
      EXPECT_EQ(Count(chat, kWhite + "Ann 说 : @setkillmax=20"), 1) << trace;
      EXPECT_TRUE(Has(trace, "net joined mode 1 limit 15\n")) << trace;
    }
    if (n == 2) {
      EXPECT_TRUE(Has(trace, "chat entered \"lanyue\": command 1, sent 0")) << trace;
      EXPECT_TRUE(Has(trace, "chat setkillmax \"30\": refused")) << trace;
      EXPECT_TRUE(Has(trace, "chat entered \"@setkillmax=30\": command 1, sent 0")) << trace;
      EXPECT_TRUE(Has(trace, "chat kickoff \"Dan\": refused")) << trace;
      EXPECT_TRUE(Has(trace, "chat entered \"@kickoff=Dan\": command 0, sent 1")) << trace;
    } else {
      EXPECT_EQ(Count(chat, "Bob 说 : @setkillmax=30"), 0) << trace;
      EXPECT_EQ(Count(chat, kWhite + "Bob 说 : @kickoff=Dan"), 1) << trace;
    }
    // The one new limit, from the host, on every machine; Dan stays.
    std::vector<std::string> limits;
    for (const std::string& line : lines)
      if (Has(line, " net limit ")) limits.push_back(line.substr(line.find(" net limit ") + 1));
    EXPECT_EQ(limits, std::vector<std::string>{"net limit 20"}) << trace;
    EXPECT_EQ(Count(seats, " Dan"), 1) << trace;

    // The chatter: 70 bytes of text shown after its 20-byte name, 71 not;
    // malformed and oversized messages dropped; stray bytes as "?", the
    // text up to its first NUL; commands in its lines only shown; its
    // forged deliveries and 2300s ignored.
    EXPECT_EQ(Count(chat, kWhite + kChatter + " 说 : L70-" + std::string(66, 'a')), 1) << trace;
    EXPECT_EQ(Count(chat, "L71-"), 0) << trace;
    for (const char* bad : {"short", "sizeplus", "sizeminus", "noend", "ooo", "OOO", "hidden", "forged"})
      EXPECT_EQ(Count(chat, bad), 0) << bad << "\n" << trace;
    EXPECT_EQ(Count(chat, kWhite + kChatter + " 说 : S????a　?Z"), 1) << trace;
    EXPECT_EQ(Count(chat, kWhite + kChatter + " 说 : nul"), 1) << trace;
    for (const char* shown : {"@setkillmax=1", "@kickoff=Bob", "@kickoff=Ann", "done"})
      EXPECT_EQ(Count(chat, kWhite + kChatter + " 说 : " + shown), 1) << shown << "\n" << trace;
    EXPECT_EQ(Count(seats, " Bob"), 1) << trace;
    EXPECT_EQ(Count(seats, kChatter), 1) << trace;
  }
  // Cat's machine saw him go; Bob and Dan saw it in red.
  for (int n : {2, 4}) EXPECT_TRUE(Has(traces[n], "colour red: Cat  离开了游戏")) << traces[n];
}

}  // namespace
