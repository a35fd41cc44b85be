/*
 * Checks network messages byte for byte in both directions. For sending, Capture takes the place
 * of the transport and files each message in a vector, which is compared with arrays that B builds
 * offset by offset. For receiving, RouteCases pairs a message, its sender and a view of the
 * session with the route NetRouteMessage must give, and the Push tests hand whole messages to a
 * VNetPlayerSet and look into its slots' queues. HostInit uses the program's own writer, so the
 * byte layout of the 1001 is pinned separately, by the test that sends one.
 */
#include "net/NetMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/WvDebug.h"
#include "net/NetPlayerSet.h"
#include "platform/Net.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian array builder for the expected messages, written from the
// layouts' offsets.
struct B {
  // Starts as zeros, so bytes that no call sets are expected to be 0 in the message, padding
  // included.
  Bytes b;
  explicit B(std::size_t size) : b(size, 0) {}
  B& u8(std::size_t at, std::uint32_t v) {
    // at() throws on an offset past the declared size, so a mistake in an expected layout fails
    // the test instead of writing outside the array. The cast keeps the low eight bits, which lets
    // u16 and u32 pass wider values down.
    b.at(at) = static_cast<std::uint8_t>(v);
    return *this;
  }
  // Low byte first: 0x1234 at offset 8 becomes 0x34 at 8 and 0x12 at 9. u32 builds on this with
  // the upper half two bytes further on.
  B& u16(std::size_t at, std::uint32_t v) { return u8(at, v).u8(at + 1, v >> 8); }
  B& u32(std::size_t at, std::uint32_t v) { return u16(at, v).u16(at + 2, v >> 16); }
  B& text(std::size_t at, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) u8(at + i, static_cast<std::uint8_t>(s[i]));
    return *this;
  }
};

// One message as the send hook saw it. The bytes are copied, so the record does not depend on the
// sender's buffer after the call.
struct Sent {
  std::uint32_t flags;
  Bytes data;
  std::uint32_t receiver;
};

// context is the vector given to SetSendHook. The 1 reports success, and the tests expect the
// senders to return 1 as well.
int Capture(void* context, std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver) {
  auto* out = static_cast<std::vector<Sent>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->push_back(Sent{flags, Bytes(p, p + size), receiver});
  return 1;
}

class Senders : public ::testing::Test {
 protected:
  // The body runs after both members are built, so the address of sent already refers to a live
  // vector.
  Senders() { set.SetSendHook(Capture, &sent); }
  VNetPlayerSet set{nullptr};
  std::vector<Sent> sent;
};

constexpr std::uint32_t G = plat::kNetSendGuaranteed;

TEST_F(Senders, WriteThePartsLayouts) {
  // The local DPID, which "grant to self" must write at offset 8 without being given it.
  set.SetLocal(0, 0x1234);
  struct Case {
    const char* name;
    std::function<int(VNetPlayerSet&)> call;
    Bytes expected;
    std::uint32_t flags;
  };
  // All rows run on one set, and walk and run send nothing for a target they sent last, so each
  // row needs a target of its own: walk uses (3, 4) and (6, 4), run (3, 4) and (7, 4). Argument
  // order and byte order can differ: the release magic call passes 30, 40, 10, 20, but 10 and 20
  // are written first, at offsets 6 and 8. Chat and control go out with flags 0, the others
  // guaranteed.
  const Case cases[] = {
      {"release magic", [](VNetPlayerSet& s) { return s.SendReleaseMagic(7, 30, 40, 10, 20); },
       B(16).u32(0, 1501).u8(4, 7).u16(6, 10).u16(8, 20).u16(10, 30).u16(12, 40).b, G},
      {"attack", [](VNetPlayerSet& s) { return s.SendAttack(10, 20, 11, -2); },
       B(20).u32(0, 1503).u32(4, 10).u32(8, 20).u32(12, 11).u32(16, 0xFFFFFFFE).b, G},
      {"transfer", [](VNetPlayerSet& s) { return s.SendTransfer(5, 6); }, B(12).u32(0, 1504).u32(4, 5).u32(8, 6).b, G},
      {"reborn", [](VNetPlayerSet& s) { return s.SendRebornPos(103, 44, 55); },
       B(16).u32(0, 1508).u8(4, 103).u32(8, 44).u32(12, 55).b, G},
      {"request object", [](VNetPlayerSet& s) { return s.SendRequestObj(42); }, B(8).u32(0, 2000).u8(4, 42).b, G},
      {"grant to self", [](VNetPlayerSet& s) { return s.GrantObjToSelf(9); },
       B(12).u32(0, 2001).u8(4, 9).u32(8, 0x1234).b, G},
      {"get object", [](VNetPlayerSet& s) { return s.Player(3).SendGetObj(150, 0xAABB); },
       B(12).u32(0, 2001).u8(4, 150).u32(8, 0xAABB).b, G},
      {"npc dead", [](VNetPlayerSet& s) { return s.SendNpcDead(101, 100, 300, 400, 6); },
       B(12).u32(0, 2104).u8(4, 101).u8(5, 100).u8(6, 6).u16(8, 300).u16(10, 400).b, G},
      {"chat", [](VNetPlayerSet& s) { return s.SendChat("hi"); }, B(11).u32(0, 2210).u8(4, 2).text(5, "hi").b, 0},
      {"control", [](VNetPlayerSet& s) { return s.SendControl(30); }, B(8).u32(0, 2300).u32(4, 30).b, 0},
      {"freeze", [](VNetPlayerSet& s) { return s.SendFreeze(102, 90, 7, 8); },
       B(12).u32(0, 2600).u16(4, 102).u16(6, 90).u16(8, 7).u16(10, 8).b, G},
      {"walk short", [](VNetPlayerSet& s) { return s.SendWalkTo(3, 4, 0, 0); },
       B(12).u32(0, 1502).u32(4, 3).u32(8, 4).b, G},
      {"run long", [](VNetPlayerSet& s) { return s.SendRunTo(3, 4, 1, 2); },
       B(20).u32(0, 1507).u32(4, 3).u32(8, 4).u32(12, 1).u32(16, 2).b, G},
      // An own cell with one coordinate 0 is still an own cell.
      {"walk from column 0", [](VNetPlayerSet& s) { return s.SendWalkTo(6, 4, 0, 5); },
       B(20).u32(0, 1502).u32(4, 6).u32(8, 4).u32(12, 0).u32(16, 5).b, G},
      {"run from row 0", [](VNetPlayerSet& s) { return s.SendRunTo(7, 4, 5, 0); },
       B(20).u32(0, 1507).u32(4, 7).u32(8, 4).u32(12, 5).u32(16, 0).b, G},
  };
  for (const Case& c : cases) {
    // Leaves just this row's message, so index 0 below is the right one.
    sent.clear();
    EXPECT_EQ(c.call(set), 1) << c.name;
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].data, c.expected) << c.name;
    EXPECT_EQ(sent[0].flags, c.flags) << c.name;
    // These senders name no single player as receiver; compare SendPing, which passes the DPID it
    // was given.
    EXPECT_EQ(sent[0].receiver, 0u) << c.name;
  }
}

TEST_F(Senders, PingIsGuaranteedToOnePlayerAndScoreToAll) {
  ASSERT_EQ(set.SendPing(0x77), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, B(4).u32(0, 2500).b);
  EXPECT_EQ(sent[0].flags, G);
  EXPECT_EQ(sent[0].receiver, 0x77u);
  // ScoreMessage gives the buffer that SendScore sends, so the text written at offset 8 must turn
  // up at offset 8 of the message, beside the type 2800.
  std::memcpy(set.ScoreMessage() + 8, "Wolf", 4);
  ASSERT_EQ(set.SendScore(), 1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].data.size(), 296u);
  EXPECT_EQ(sent[1].flags, G);
  EXPECT_EQ(sent[1].data, B(296).u32(0, 2800).text(8, "Wolf").b);
}

TEST_F(Senders, WalkAndRunRememberTheirLastTargetsApart) {
  set.SendWalkTo(5, 5, 0, 0);
  set.SendWalkTo(5, 5, 0, 0);  // same target: nothing
  EXPECT_EQ(sent.size(), 1u);
  // The same cell as the walk, yet it is sent: run compares with its own last target.
  set.SendRunTo(5, 5, 0, 0);
  set.SendWalkTo(5, 5, 0, 0);  // walk still remembers (5, 5)
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(netmsg::Get32(sent[1].data.data(), 0), 1507u);
  // A new target together with an own cell gives the 20-byte form.
  set.SendWalkTo(6, 5, 9, 9);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].data.size(), 20u);
}

TEST_F(Senders, ChatOf99BytesIsSentAs108AndLongerNotAtAll) {
  // The size is 9 + length: 5 bytes of type and length, the text, then 4 more bytes. For 99
  // characters that is 108, and offset 104 = 5 + 99 is the first byte after the text, where the
  // terminator belongs.
  EXPECT_EQ(set.SendChat(std::string(99, 'a').c_str()), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data.size(), 108u);
  EXPECT_EQ(sent[0].data[104], 0);
  // Refused whole, not cut to 99; the null pointer is refused too, and neither reaches the hook.
  EXPECT_EQ(set.SendChat(std::string(100, 'a').c_str()), 0);
  EXPECT_EQ(set.SendChat(nullptr), 0);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Senders, LevelInitGoesToTheOthersThenHostInitToTheJoiner) {
  set.SetHost(true, 0x10);
  set.SetLocal(0, 0x10);
  set.SetPlayer(0, 0x10, 1, 0, 0);
  set.SetPlayer(1, 0x11, 2, 1, 3);
  set.SetPlayer(2, 0x12, 2, 0, -1);
  // Seated before SendHostInit runs, so the 1002 messages must leave out the joiner as well as the
  // host itself: 0x11 and 0x12 are the receivers.
  set.SetPlayer(3, 0x13, 2, 1, 0);  // the joiner
  NetLevelState level;
  level.objectCount = 1;
  level.objects[0] = {12, 4000};
  level.playerCount = 2;
  level.players[0] = {10, 20, 0x10};
  level.players[1] = {11, 21, 0x11};
  ASSERT_EQ(set.SendHostInit(0x13, 3, 30, 40, 1, level), 1);
  ASSERT_EQ(sent.size(), 3u);
  // The others first: nothing the joiner sends once it has its 1001 can
  // reach them before they know it.
  EXPECT_EQ(sent[2].receiver, 0x13u);
  EXPECT_EQ(sent[2].flags, G);
  // 9 + 5 + 16 = 30 bytes of level state.
  ASSERT_EQ(sent[2].data.size(), 146u);
  // Three arrays of eight 32-bit values, indexed by slot, follow the type: DPIDs at 4, the last
  // SetPlayer argument at 36 and teams at 68. So 36 + 8 is slot 2's -1, and 68 + 4 is slot 1's
  // team. The host's DPID is at 100, and 112 holds the length of the level state that starts at
  // 116: 116 + 30 = 146 bytes.
  const Bytes& m = sent[2].data;
  EXPECT_EQ(netmsg::Get32(m.data(), 0), 1001u);
  EXPECT_EQ(netmsg::Get32(m.data(), 4 + 4), 0x11u);
  EXPECT_EQ(netmsg::GetI32(m.data(), 36 + 8), -1);
  EXPECT_EQ(netmsg::Get32(m.data(), 68 + 4), 1u);
  EXPECT_EQ(netmsg::Get32(m.data(), 100), 0x10u);
  EXPECT_EQ(netmsg::Get32(m.data(), 112), 30u);
  // The counts of objects and players are at 5 and 7. Entries start at 9: five bytes per object
  // (slot, then a 32-bit value), then eight per player (two 16-bit values and a DPID). One object
  // therefore puts the first player at 14 and the second at 22.
  const Bytes level_ = Bytes(m.begin() + 116, m.end());
  EXPECT_EQ(level_, B(30)
                        .u16(0, 1003)
                        .u8(4, 1)
                        .u8(5, 1)
                        .u8(7, 2)
                        .u8(9, 12)
                        .u32(10, 4000)
                        .u16(14, 10)
                        .u16(16, 20)
                        .u32(18, 0x10)
                        .u16(22, 11)
                        .u16(24, 21)
                        .u32(26, 0x11)
                        .b);
  // The same bytes go to each player already seated: the joiner's slot at 4, DPID at 8, the 30 and
  // 40 from the call at 12 and 14, and the team at 16.
  const Bytes levelInit = B(20).u32(0, 1002).u8(4, 3).u32(8, 0x13).u16(12, 30).u16(14, 40).u32(16, 1).b;
  EXPECT_EQ(sent[0].receiver, 0x11u);
  EXPECT_EQ(sent[1].receiver, 0x12u);
  EXPECT_EQ(sent[0].data, levelInit);
  EXPECT_EQ(sent[1].data, levelInit);
  EXPECT_EQ(sent[1].flags, G);
}

TEST(NetLevelState, SizesAndRoundTrip) {
  NetLevelState s;
  s.playerCount = 3;
  std::uint8_t buf[600];
  // No objects and three players: 9 + 3 * 8 = 33 bytes. Behind the 116 bytes of the 1001 that
  // makes 149.
  EXPECT_EQ(NetWriteLevelState(s, buf, sizeof buf), 33u);
  NetSessionHostInit init;
  init.level = s;
  init.killLimit = 15;
  EXPECT_EQ(NetWriteSessionHostInit(init, buf, sizeof buf), 149u);
  NetSessionHostInit back;
  ASSERT_TRUE(NetReadSessionHostInit(buf, 149, back));
  EXPECT_EQ(back.level.playerCount, 3u);
  EXPECT_FALSE(NetReadSessionHostInit(buf, 148, back));  // L no longer matches
  // 100 objects and 3 players would take 9 + 500 + 24 = 533 bytes, which fits in buf, so it is the
  // count that is refused. A refused write returns 0.
  s.objectCount = 100;
  EXPECT_EQ(NetWriteLevelState(s, buf, sizeof buf), 0u);
}

// --- the check table -----------------------------------------------------

constexpr std::uint32_t kHost = 0x100;   // the session host's player
constexpr std::uint32_t kLocal = 0x200;  // this machine's player
constexpr std::uint32_t kOther = 0x300;  // another seated player (slot 2)
// Holds no seat in any of the views below.
constexpr std::uint32_t kStranger = 0x999;

// Slots not set here keep their defaults and count as free. A player's character number is 100 +
// slot, so in the table kOther, in slot 2, may speak for character 102, while 101 is this
// machine's own.
NetRouteView ClientView() {
  NetRouteView v;
  v.isHost = false;
  v.localSlot = 1;
  v.localDpid = kLocal;
  v.hostDpid = kHost;
  v.slotDpid[0] = kHost;
  v.slotDpid[1] = kLocal;
  v.slotDpid[2] = kOther;
  return v;
}
// Here the host is also the local player, so both DPIDs are kHost and its own queue is slot 0.
// Slot 1 stays free.
NetRouteView HostView() {
  NetRouteView v;
  v.isHost = true;
  v.localSlot = 0;
  v.localDpid = kHost;
  v.hostDpid = kHost;
  v.slotDpid[0] = kHost;
  v.slotDpid[2] = kOther;
  return v;
}
// The state before the 1001 arrives: the DPIDs are known but no slot is filled. In the table a
// 1001 gets through in this view alone.
NetRouteView JoiningView() {
  NetRouteView v;
  v.localDpid = kLocal;
  v.hostDpid = kHost;
  v.joining = true;
  return v;
}

// Builds a 1001 that is valid for JoiningView: sent by kHost, naming kHost as host and seating
// kLocal once. edit spoils one field. lengthDelta changes the size after writing and wraps as
// unsigned: 146 + 0xFFFFFFFF gives 145, one byte short.
Bytes HostInit(std::function<void(NetSessionHostInit&)> edit = {}, std::uint32_t lengthDelta = 0) {
  NetSessionHostInit init;
  init.dpid[0] = kHost;
  init.dpid[1] = kLocal;
  init.team[1] = 1;
  init.hostDpid = kHost;
  init.killLimit = 15;
  init.mode = 1;
  init.level.objectCount = 1;
  init.level.objects[0] = {5, 100};
  init.level.playerCount = 2;
  init.level.players[0] = {1, 2, kHost};
  init.level.players[1] = {3, 4, kLocal};
  // Runs before the write, so the stored level length is worked out from the edited data and a row
  // tests its one wrong field rather than a length mismatch.
  if (edit) edit(init);
  Bytes b(1000);
  const std::uint32_t size = NetWriteSessionHostInit(init, b.data(), 1000);
  b.resize(size + lengthDelta);
  return b;
}

// One row of the check table. slot is compared for the routes Slot and LocalSlot alone; the -1 in
// other rows is a filler.
struct RouteCase {
  const char* name;
  NetRouteView (*view)();
  Bytes message;
  std::uint32_t sender;
  NetRoute route;
  std::int32_t slot;
};

// Most message types have a row that passes, followed by rows that each break one condition: size,
// sender, range or role. A new check should get both kinds, because a broken row by itself would
// also pass if the type were always dropped.
std::vector<RouteCase> RouteCases() {
  using R = NetRoute;
  // The views are stored as function pointers, so each row builds a fresh view when it runs.
  const auto C = ClientView;
  const auto H = HostView;
  const auto J = JoiningView;
  // Offsets and numbers in the rows sit on the edges of the checks. Objects run from 1 to 199 and
  // characters that act or are hit end at 107, the character of slot 7. A 2210 must be 9 + length
  // bytes with a NUL after the text: length 3 needs 12. In the 2800, 32 letters from offset 72
  // fill a whole name and leave no room for its NUL. A 2104 is strict about the victim, which may
  // not be another player's character, but accepts a killer whose seat is free.
  std::vector<RouteCase> v = {
      // System messages: only from the service, sender 0.
      {"3 on the host", H, B(16).u32(0, 3).u32(8, kStranger).b, 0, R::LocalSlot, 0},
      {"3 on a client", C, B(16).u32(0, 3).u32(8, kStranger).b, 0, R::Drop, -1},
      {"3 short", H, B(8).u32(0, 3).b, 0, R::Drop, -1},
      {"3 forged by a player", H, B(16).u32(0, 3).u32(8, kStranger).b, kOther, R::Drop, -1},
      {"5 of a seated player", C, B(12).u32(0, 5).u32(8, kOther).b, 0, R::Slot, 2},
      {"5 of nobody", C, B(12).u32(0, 5).u32(8, kStranger).b, 0, R::Drop, -1},
      {"5 of 13 bytes", C, B(13).u32(0, 5).u32(8, kOther).b, 0, R::Drop, -1},
      {"5 forged naming the host", C, B(12).u32(0, 5).u32(8, kHost).b, kOther, R::Drop, -1},
      {"49", C, B(4).u32(0, 49).b, 0, R::LocalSlot, 1},
      {"49 forged", C, B(4).u32(0, 49).b, kHost, R::Drop, -1},
      {"257", C, B(4).u32(0, 257).b, 0, R::Drop, -1},
      {"a game message with sender 0", C, B(12).u32(0, 1504).b, 0, R::Drop, -1},
      // 1001
      {"1001 while joining", J, HostInit(), kHost, R::HostInit, -1},
      {"1001 from another", J, HostInit(), kOther, R::Drop, -1},
      {"1001 not joining", C, HostInit(), kHost, R::Drop, -1},
      {"1001 one byte short", J, HostInit({}, static_cast<std::uint32_t>(-1)), kHost, R::Drop, -1},
      {"1001 bad tag", J, [] { Bytes b = HostInit(); b[116] = 0; return b; }(), kHost, R::Drop, -1},
      {"1001 object 0", J, HostInit([](auto& i) { i.level.objects[0].slot = 0; }), kHost, R::Drop, -1},
      {"1001 team 2", J, HostInit([](auto& i) { i.team[4] = 2; }), kHost, R::Drop, -1},
      {"1001 mode 3", J, HostInit([](auto& i) { i.mode = 3; }), kHost, R::Drop, -1},
      {"1001 limit 0", J, HostInit([](auto& i) { i.killLimit = 0; }), kHost, R::Drop, -1},
      {"1001 without us", J, HostInit([](auto& i) { i.dpid[1] = kOther; }), kHost, R::Drop, -1},
      {"1001 us twice", J, HostInit([](auto& i) { i.dpid[5] = kLocal; }), kHost, R::Drop, -1},
      {"1001 a DPID twice", J, HostInit([](auto& i) { i.dpid[5] = kHost; }), kHost, R::Drop, -1},
      {"1001 names another host", J, HostInit([](auto& i) { i.hostDpid = kOther; }), kHost, R::Drop, -1},
      // 1002
      {"1002", C, B(20).u32(0, 1002).u8(4, 3).u32(8, 0x400).u32(16, 1).b, kHost, R::LocalSlot, 1},
      {"1002 unnamed", C, B(20).u32(0, 1002).u8(4, 3).u32(8, 0x401).b, kHost, R::Drop, -1},
      {"1002 seated DPID", C, B(20).u32(0, 1002).u8(4, 3).u32(8, kOther).b, kHost, R::Drop, -1},
      {"1002 slot 8", C, B(20).u32(0, 1002).u8(4, 8).u32(8, 0x400).b, kHost, R::Drop, -1},
      {"1002 team 2", C, B(20).u32(0, 1002).u8(4, 3).u32(8, 0x400).u32(16, 2).b, kHost, R::Drop, -1},
      {"1002 not from the host", C, B(20).u32(0, 1002).u8(4, 3).u32(8, 0x400).b, kOther, R::Drop, -1},
      {"1002 on the host", H, B(20).u32(0, 1002).u8(4, 3).u32(8, 0x400).b, kHost, R::Drop, -1},
      // host-only messages
      {"2001", C, B(12).u32(0, 2001).u8(4, 199).u32(8, kOther).b, kHost, R::LocalSlot, 1},
      {"2001 object 200", C, B(12).u32(0, 2001).u8(4, 200).u32(8, kOther).b, kHost, R::Drop, -1},
      {"2001 getter unseated", C, B(12).u32(0, 2001).u8(4, 1).u32(8, kStranger).b, kHost, R::Drop, -1},
      {"2001 from a client", C, B(12).u32(0, 2001).u8(4, 1).u32(8, kOther).b, kOther, R::Drop, -1},
      {"2300", C, B(8).u32(0, 2300).u32(4, 1).b, kHost, R::Slot, 0},
      {"2300 limit 0", C, B(8).u32(0, 2300).b, kHost, R::Drop, -1},
      {"2300 from a client", C, B(8).u32(0, 2300).u32(4, 9).b, kOther, R::Drop, -1},
      {"2800", C, B(296).u32(0, 2800).text(8, "Wolf").b, kHost, R::Slot, 0},
      {"2800 unterminated name", C, B(296).u32(0, 2800).text(8 + 64, std::string(32, 'x')).b, kHost, R::Drop, -1},
      {"2800 from a client", C, B(296).u32(0, 2800).b, kOther, R::Drop, -1},
      {"2500 on a client", C, B(4).u32(0, 2500).b, kHost, R::Slot, 0},
      {"2500 on a client from a client", C, B(4).u32(0, 2500).b, kOther, R::Drop, -1},
      {"2500 on the host", H, B(4).u32(0, 2500).b, kOther, R::Slot, 2},
      {"2500 of 5 bytes", H, B(5).u32(0, 2500).b, kOther, R::Drop, -1},
      {"2000 on the host, in the requester's queue", H, B(8).u32(0, 2000).u8(4, 1).b, kOther, R::Slot, 2},
      {"2000 on a client", C, B(8).u32(0, 2000).u8(4, 1).b, kOther, R::Drop, -1},
      {"2000 object 0", H, B(8).u32(0, 2000).b, kOther, R::Drop, -1},
      {"2000 unseated", H, B(8).u32(0, 2000).u8(4, 1).b, kStranger, R::Drop, -1},
      // seated players
      {"1501", C, B(16).u32(0, 1501).b, kOther, R::Slot, 2},
      {"1501 unseated", C, B(16).u32(0, 1501).b, kStranger, R::Drop, -1},
      {"1501 of 15 bytes", C, B(15).u32(0, 1501).b, kOther, R::Drop, -1},
      {"1502 short", C, B(12).u32(0, 1502).b, kOther, R::Slot, 2},
      {"1502 long", C, B(20).u32(0, 1502).b, kOther, R::Slot, 2},
      {"1502 of 16 bytes", C, B(16).u32(0, 1502).b, kOther, R::Drop, -1},
      {"1507 long", C, B(20).u32(0, 1507).b, kHost, R::Slot, 0},
      {"1503", C, B(20).u32(0, 1503).b, kOther, R::Slot, 2},
      {"1503 of 12 bytes", C, B(12).u32(0, 1503).b, kOther, R::Drop, -1},
      {"1504", C, B(12).u32(0, 1504).b, kOther, R::Slot, 2},
      {"1505", C, B(8).u32(0, 1505).u32(4, 199).b, kOther, R::Slot, 2},
      {"1505 object 200", C, B(8).u32(0, 1505).u32(4, 200).b, kOther, R::Drop, -1},
      {"1505 negative", C, B(8).u32(0, 1505).u32(4, 0xFFFFFFFF).b, kOther, R::Drop, -1},
      {"1506", C, B(12).u32(0, 1506).u32(4, 99).b, kOther, R::Slot, 2},
      {"1506 character 100", C, B(12).u32(0, 1506).u32(4, 100).u32(8, kHost).b, kOther, R::Slot, 2},
      {"1506 character 0", C, B(12).u32(0, 1506).b, kOther, R::Drop, -1},
      {"2100 own character", C, B(6).u32(0, 2100).u8(4, 102).u8(5, 107).b, kOther, R::Slot, 2},
      {"2100 another's character", C, B(6).u32(0, 2100).u8(4, 107).u8(5, 1).b, kOther, R::Drop, -1},
      {"2100 a map character", C, B(6).u32(0, 2100).u8(4, 5).u8(5, 1).b, kOther, R::Drop, -1},
      {"2100 target 108", C, B(6).u32(0, 2100).u8(4, 102).u8(5, 108).b, kOther, R::Drop, -1},
      {"2100 target 0", C, B(6).u32(0, 2100).u8(4, 102).b, kOther, R::Drop, -1},
      {"2103 own character", C, B(12).u32(0, 2103).u8(5, 102).b, kOther, R::Slot, 2},
      {"2103 a map character", C, B(12).u32(0, 2103).u8(5, 50).b, kOther, R::Drop, -1},
      {"2103 ours", C, B(12).u32(0, 2103).u8(5, 101).b, kOther, R::Drop, -1},
      {"2700 own character", C, B(10).u32(0, 2700).u16(4, 102).b, kOther, R::Slot, 2},
      {"2700 another's character", C, B(10).u32(0, 2700).u16(4, 107).b, kOther, R::Drop, -1},
      {"2700 character 300", C, B(10).u32(0, 2700).u16(4, 300).b, kOther, R::Drop, -1},
      {"1508 own character", C, B(16).u32(0, 1508).u8(4, 102).b, kOther, R::Slot, 2},
      {"1508 another's character", C, B(16).u32(0, 1508).u8(4, 101).b, kOther, R::Drop, -1},
      {"2600 own character", C, B(12).u32(0, 2600).u16(4, 102).b, kOther, R::Slot, 2},
      {"2600 character 99", C, B(12).u32(0, 2600).u16(4, 99).b, kOther, R::Drop, -1},
      {"2104 own death", C, B(12).u32(0, 2104).u8(4, 102).u8(5, 100).u8(6, 7).b, kOther, R::Slot, 2},
      {"2104 map character", C, B(12).u32(0, 2104).u8(4, 5).b, kOther, R::Slot, 2},
      {"2104 another player", C, B(12).u32(0, 2104).u8(4, 101).b, kOther, R::Drop, -1},
      {"2104 killer 108", C, B(12).u32(0, 2104).u8(4, 102).u8(5, 108).b, kOther, R::Drop, -1},
      // A missile outlives its caster: the death still happens.
      {"2104 killer a free seat", C, B(12).u32(0, 2104).u8(4, 102).u8(5, 103).b, kOther, R::Slot, 2},
      {"2104 killer a map character", C, B(12).u32(0, 2104).u8(4, 102).u8(5, 99).b, kOther, R::Slot, 2},
      {"2104 killer us", C, B(12).u32(0, 2104).u8(4, 102).u8(5, 101).b, kOther, R::Slot, 2},
      {"2104 direction 8", C, B(12).u32(0, 2104).u8(4, 102).u8(6, 8).b, kOther, R::Drop, -1},
      {"2104 victim 0", C, B(12).u32(0, 2104).b, kOther, R::Drop, -1},
      {"2210", C, B(12).u32(0, 2210).u8(4, 3).text(5, "abc").b, kOther, R::Slot, 2},
      {"2210 empty", C, B(9).u32(0, 2210).b, kOther, R::Slot, 2},
      {"2210 no NUL", C, B(12).u32(0, 2210).u8(4, 3).text(5, "abcd").b, kOther, R::Drop, -1},
      {"2210 length 100", C, B(109).u32(0, 2210).u8(4, 100).b, kOther, R::Drop, -1},
      {"2210 wrong size", C, B(13).u32(0, 2210).u8(4, 3).b, kOther, R::Drop, -1},
      {"unknown type", C, B(12).u32(0, 1234).b, kOther, R::Drop, -1},
      {"three bytes", C, Bytes{1, 2, 3}, kOther, R::Drop, -1},
  };
  return v;
}

TEST(NetRoute, EveryRowValidAndBroken) {
  // Tells the router which DPIDs have a name. Just 0x400 does, which is why the 1002 for 0x401
  // must be dropped.
  const auto named = [](std::uint32_t dpid) { return dpid == 0x400; };
  for (const RouteCase& c : RouteCases()) {
    const NetRouteResult r = NetRouteMessage(c.message.data(), static_cast<std::uint32_t>(c.message.size()), c.sender,
                                             c.view(), named);
    EXPECT_EQ(r.route, c.route) << c.name;
    if (c.route == NetRoute::Slot || c.route == NetRoute::LocalSlot) {
      EXPECT_EQ(r.slot, c.slot) << c.name;
    }
  }
}

TEST(NetRoute, LocalSlotMessagesDropWithoutALocalSlot) {
  NetRouteView v = ClientView();
  // The same 2001 passes in the table with local slot 1; without a local slot there is no queue to
  // file it in.
  v.localSlot = -1;
  const Bytes m = B(12).u32(0, 2001).u8(4, 1).u32(8, kOther).b;
  EXPECT_EQ(NetRouteMessage(m.data(), 12, kHost, v, {}).route, NetRoute::Drop);
}

TEST(NetRoute, DepartureIsFiledWithTheDepartedDpidAsSender) {
  const Bytes m = B(12).u32(0, 5).u32(8, kOther).b;
  // The message arrives with sender 0, as system messages do. The result must carry the DPID from
  // offset 8 instead, so whoever pops it can tell who left.
  const NetRouteResult r = NetRouteMessage(m.data(), 12, 0, ClientView(), {});
  EXPECT_EQ(r.sender, kOther);
}

// --- PushMessage -----------------------------------------------------------

class Push : public ::testing::Test {
 protected:
  // A host in slot 0 with one other player in slot 2. That player's character is 102, the number
  // the messages below use.
  Push() {
    set.SetHost(true, kHost);
    set.SetLocal(0, kHost);
    set.SetPlayer(0, kHost, 1, 0, 0);
    set.SetPlayer(2, kOther, 2, 1, 0);
  }
  void Send(const Bytes& m, std::uint32_t sender) {
    set.PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), sender);
  }
  VNetPlayerSet set{nullptr};
};

TEST_F(Push, CountsEveryByteAndFilesBySender) {
  Send(B(12).u32(0, 1504).b, kOther);
  Send(B(12).u32(0, 1504).b, kStranger);  // dropped, still counted
  Send(B(8).u32(0, 2000).u8(4, 3).b, kOther);
  // 12 + 12 + 8: the stranger's message is part of the sum though no queue holds it.
  EXPECT_EQ(set.BytesReceived(), 32u);
  // The request waits in the requester's own queue, not in ours.
  EXPECT_EQ(set.Player(2).queue.Count(), 2);
  EXPECT_EQ(set.Player(0).queue.Count(), 0);
  std::unique_ptr<std::uint8_t[]> d;
  std::uint32_t size = 0, sender = 0;
  ASSERT_EQ(set.Player(2).queue.Pop(d, size, sender), 1);
  // The first Pop took the 1504; this one takes the 2000, so the sender checked next is that of
  // the request.
  ASSERT_EQ(set.Player(2).queue.Pop(d, size, sender), 1);
  EXPECT_EQ(sender, kOther);  // the requester
}

TEST_F(Push, TypesNoMachineSendsAreDroppedOnArrivalWithAFewLogLines) {
  // The lines are counted below, so text left from earlier tests has to go first.
  DebugLogClear();
  // Messages of these types and shapes pass NetRouteMessage in the check table, so it is
  // PushMessage that has to drop them.
  const Bytes unsent[] = {B(8).u32(0, 1505).u32(4, 5).b, B(12).u32(0, 1506).u32(4, 5).b,
                          B(6).u32(0, 2100).u8(4, 102).u8(5, 1).b, B(12).u32(0, 2103).u8(5, 102).b,
                          B(10).u32(0, 2700).u16(4, 102).b};
  for (int round = 0; round < 200; ++round)
    for (const Bytes& m : unsent) Send(m, kOther);
  // One round is 48 bytes, so 200 rounds make 9600: dropped messages count as received.
  EXPECT_EQ(set.BytesReceived(), 200u * (8 + 12 + 6 + 12 + 10));
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(set.Player(slot).queue.Count(), 0) << slot;
  // 1000 of them: lines for the 1st, 2nd, 4th ... 512th.
  const std::string log = DebugLogText();
  std::size_t lines = 0;
  // Moves on by one character after each hit, so a line is counted once and the search ends. The
  // powers of two from 1 to 512 make ten lines.
  for (std::size_t at = 0; (at = log.find("of a type no machine sends", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 10u) << log;
  // 768 is kOther, 0x300, in decimal.
  EXPECT_NE(log.find("Message 1505 from 768 is of a type no machine sends: dropped (1 so far)"), std::string::npos)
      << log;
}

TEST_F(Push, AFloodingSenderIsMarkedForTheHostToDrop) {
  // At the pace a game keeps (VNetFlow): its queue's bound alone holds it.
  testsupport::ScopedManualClock clock;
  const Bytes m = B(12).u32(0, 1504).b;
  for (int i = 0; i < VNetMsgQueue::kLimit; ++i) {
    // The division rounds down, so the extra millisecond keeps the pace below kRate. At a rate of
    // 60, for example, the step would be 17 ms where 16.7 are needed.
    clock->AdvanceMs(1000 / VNetFlow::kRate + 1);
    Send(m, kOther);
  }
  // A queue filled exactly to its limit is still allowed; the first message beyond it sets the
  // mark.
  EXPECT_EQ(set.KickPending(2), 0u);
  Send(m, kOther);
  EXPECT_EQ(set.Player(2).queue.Count(), VNetMsgQueue::kLimit);
  EXPECT_EQ(set.KickPending(2), kOther);
  // The mark holds the sender's DPID until DispatchAll has run, and is 0 again afterwards.
  set.DispatchAll();
  EXPECT_EQ(set.KickPending(2), 0u);
}

TEST_F(Push, SeatingEmptiesTheSlotsQueue) {
  Send(B(12).u32(0, 2104).u8(4, 102).b, kOther);
  ASSERT_EQ(set.Player(2).queue.Count(), 1);
  // A new player takes the slot. What the former one left in the queue must go, or it would be
  // handled as the new player's.
  set.SetPlayer(2, 0x500, 2, 0, 0);
  EXPECT_EQ(set.Player(2).queue.Count(), 0);
  // kOther has no seat any more, so its late message must not land in the slot it used to have.
  Send(B(12).u32(0, 1504).b, kOther);  // the one who left
  EXPECT_EQ(set.Player(2).queue.Count(), 0);
}

TEST(PushHostInit, KeptOnceForTheJoin) {
  VNetPlayerSet set{nullptr};
  set.SetHost(false, kHost);
  // No slot yet, but a known DPID: the state in which a set keeps a 1001. HostInit seats this same
  // DPID, as the checks demand.
  set.SetLocal(-1, kLocal);
  const Bytes m = HostInit();
  set.PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), kHost);
  // Valid too, and different in its kill limit, so the value read at offset 104 shows which of the
  // two was kept: 15 means the first.
  const Bytes again = HostInit([](auto& i) { i.killLimit = 99; });
  set.PushMessage(again.data(), static_cast<std::uint32_t>(again.size()), kHost);
  std::unique_ptr<std::uint8_t[]> d;
  std::uint32_t size = 0, sender = 0;
  ASSERT_TRUE(set.TakeSessionHostInit(d, size, sender));
  EXPECT_EQ(size, m.size());
  EXPECT_EQ(sender, kHost);
  EXPECT_EQ(netmsg::GetI32(d.get(), 104), 15);
  // Taking hands the message over, so a second call finds nothing, not even the later 1001.
  EXPECT_FALSE(set.TakeSessionHostInit(d, size, sender));
}

}  // namespace
