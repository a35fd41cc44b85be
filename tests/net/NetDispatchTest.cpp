// The dispatch of received messages on a client: each handler's valid
// message and its broken forms, through the routing and one frame.
#include <functional>

#include "net/NetGameFixture.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

// Fixture for a client's view of a running game. The host sits in slot 0, we in slot 1 and Other
// in slot 2, and a player's character is 100 plus its slot, so Other's is 102. Tests put messages
// in with Arrive, run them with Frame, and compare the world calls recorded meanwhile with an
// exact list, so an unexpected call fails a test as surely as a missing one.
class Dispatch : public NetGameTest {
 protected:
  // Tests with tables or several parts call this again in mid-test to start from a fresh game.
  // Whatever a test changes by hand must therefore be set after the call, or it is lost.
  void SetUp() override {
    NetGameTest::SetUp();
    MakeClient();
    Present(100, 10, 10);
    Present(102, 12, 20);
    Present(5, 30, 30);
    // The one art this client has: number 7 on the wire, index 40 here. The cast rows rely on both
    // numbers, and on art 9 not being in the list.
    World().arts = {{7, 40}};
  }
  // Into the queue of the slot of `sender`, past the arrival's checks: the
  // handlers of the types no machine sends, should one reach them.
  void Queue(const Bytes& m, std::uint32_t sender) {
    // The sender must hold a seat, since its slot picks the queue and FindSlot gives -1 for anyone
    // else.
    set.Player(set.FindSlot(sender)).queue.Push(m.data(), static_cast<std::uint32_t>(m.size()), sender);
  }
};

// Makes a std::string of a literal, so that expected lines can be joined with + to names and
// compared with recorded ones.
std::string Gb(const char* text) { return text; }

// Each row sends one message into a fresh game. A broken form is one that must leave no call
// behind, and where a call alone would not tell, the row's check looks at the character or the
// score as well.
TEST_F(Dispatch, EachHandlerAndItsBrokenForms) {
  struct Case {
    const char* what;
    std::uint32_t sender;
    Bytes message;
    Calls calls;
    // A row without a check is judged by its calls alone. A check runs after the frames, so it
    // reads the game its own row left, although the table is built before the first of those games
    // is set up.
    std::function<bool()> check = [] { return true; };
  };
  // Art 7 cast from (12, 21) toward (14, 22). Three rows share these bytes and differ in the
  // sender alone, so only who sent it can explain why the stranger's cast and the one in our name
  // do nothing.
  const Bytes magic = B(16).u32(0, 1501).u8(4, 7).u16(6, 12).u16(8, 21).u16(10, 14).u16(12, 22);
  // Column 0 and row 0 are cells of the map, while column 40 and row 80 lie off it. A bad starting
  // cell refuses the whole message, but a walk from a good cell to a bad one still places the
  // character: from (13, 21) to (40, 22) gives the place and no command. An attack places only
  // when the character stands elsewhere: from (12, 20), where 102 is, it goes straight to the
  // command, from (11, 20) it is placed first.
  const Case cases[] = {
      {"cast", kOther, magic, {"place 102 12 21", "command 102 7 14 22"}, [] { return Npc[102].magicIndex == 40; }},
      {"cast of an art we lack", kOther, B(16).u32(0, 1501).u8(4, 9).u16(6, 12).u16(8, 21).u16(10, 14).u16(12, 22),
       {}},
      {"cast from off the map", kOther, B(16).u32(0, 1501).u8(4, 7).u16(6, 40).u16(8, 21).u16(10, 14).u16(12, 22), {}},
      {"cast toward off the map", kOther, B(16).u32(0, 1501).u8(4, 7).u16(6, 12).u16(8, 21).u16(10, 14).u16(12, 80),
       {}},
      {"cast by a stranger", kStranger, magic, {}},
      {"cast claiming to be ours", kLocal, magic, {}},
      {"walk", kOther, B(12).u32(0, 1502).u32(4, 14).u32(8, 22), {"command 102 2 14 22"},
       [] { return Npc[102].PeopleIdx == 0 && Npc[102].ObjectIdx == 0; }},
      {"walk from a cell", kOther, B(20).u32(0, 1502).u32(4, 14).u32(8, 22).u32(12, 13).u32(16, 21),
       {"place 102 13 21", "command 102 2 14 22"}},
      {"walk from column 0", kOther, B(20).u32(0, 1502).u32(4, 14).u32(8, 22).u32(12, 0).u32(16, 5),
       {"place 102 0 5", "command 102 2 14 22"}},
      {"run from row 0", kOther, B(20).u32(0, 1507).u32(4, 14).u32(8, 22).u32(12, 5).u32(16, 0),
       {"place 102 5 0", "command 102 3 14 22"}},
      {"walk from off the map", kOther, B(20).u32(0, 1502).u32(4, 14).u32(8, 22).u32(12, 13).u32(16, 0xFFFFFFFF), {}},
      {"walk to off the map", kOther, B(12).u32(0, 1502).u32(4, 14).u32(8, 80), {}},
      {"walk from a cell to off the map", kOther, B(20).u32(0, 1502).u32(4, 40).u32(8, 22).u32(12, 13).u32(16, 21),
       {"place 102 13 21"}},
      {"walk of a wrong size", kOther, B(16).u32(0, 1502).u32(4, 14).u32(8, 22), {}},
      {"run from a cell", kOther, B(20).u32(0, 1507).u32(4, 14).u32(8, 22).u32(12, 13).u32(16, 21),
       {"place 102 13 21", "command 102 3 14 22"}},
      {"attack from where it stands", kOther, B(20).u32(0, 1503).u32(4, 12).u32(8, 20).u32(12, 13).u32(16, 21),
       {"command 102 4 13 21"}},
      {"attack from elsewhere", kOther, B(20).u32(0, 1503).u32(4, 11).u32(8, 20).u32(12, 13).u32(16, 21),
       {"place 102 11 20", "command 102 4 13 21"}},
      {"attack from off the map", kOther, B(20).u32(0, 1503).u32(4, 41).u32(8, 20).u32(12, 13).u32(16, 21), {}},
      {"attack toward off the map", kOther, B(20).u32(0, 1503).u32(4, 12).u32(8, 20).u32(12, 13).u32(16, 99), {}},
      {"move", kOther, B(12).u32(0, 1504).u32(4, 3).u32(8, 4), {"place 102 3 4", "centre", "command 102 0 3 4"}},
      {"move off the map", kOther, B(12).u32(0, 1504).u32(4, 3).u32(8, 80), {}},
      {"reborn", kOther, B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25), {"place 102 15 25", "stand 102"}},
      {"reborn off the map", kOther, B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 80), {}},
      {"reborn of another's character", kOther, B(16).u32(0, 1508).u8(4, 100).u32(8, 15).u32(12, 25), {}},
      {"reborn of ours", kOther, B(16).u32(0, 1508).u8(4, 101).u32(8, 15).u32(12, 25), {}},
      {"grant to us", kHost, B(12).u32(0, 2001).u8(4, 5).u32(8, kLocal), {"use 5"}},
      {"grant to another", kHost, B(12).u32(0, 2001).u8(4, 5).u32(8, kOther), {"away 5"}},
      {"grant by a client", kOther, B(12).u32(0, 2001).u8(4, 5).u32(8, kOther), {}},
      {"grant to a stranger", kHost, B(12).u32(0, 2001).u8(4, 5).u32(8, kStranger), {}},
      {"request on a client", kOther, B(8).u32(0, 2000).u8(4, 5), {}},
      // A player's death happens as told; whom it counts for the host says.
      {"death of its own", kOther, B(12).u32(0, 2104).u8(4, 102).u8(5, 100).u8(6, 3), {"death 102"},
       [this] { return Npc[102].Life == 0 && Npc[102].Dir == 3 && set.Player(0).kills == 0; }},
      {"death of a monster", kOther, B(12).u32(0, 2104).u8(4, 5).u8(5, 102).u8(6, 1), {"death 5"}},
      {"death of a monster by a monster", kOther, B(12).u32(0, 2104).u8(4, 5).u8(5, 6).u8(6, 1), {"death 5"}},
      {"death of a monster not here", kOther, B(12).u32(0, 2104).u8(4, 6).u8(5, 102).u8(6, 1), {}},
      {"death of a dying monster", kOther, B(12).u32(0, 2104).u8(4, 5).u8(5, 102).u8(6, 1), {},
       [] { return Npc[5].Dir == 0; }},
      // Its killer has left: the death happens, counted for nobody.
      {"death credited to a free seat", kOther, B(12).u32(0, 2104).u8(4, 102).u8(5, 103).u8(6, 3), {"death 102"},
       [this] {
         // Killer 103 would be slot 3, which is free. Looking through all slots also catches a
         // kill that was counted for the wrong player.
         for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot)
           if (set.Player(slot).kills != 0) return false;
         // The death itself is still applied in full: no life left, and the direction is the 3
         // from offset 6.
         return Npc[102].Life == 0 && Npc[102].Dir == 3;
       }},
      {"death credited to us", kOther, B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 3), {"death 102"},
       [this] { return set.Player(1).kills == 0; }},
      {"death with no killer", kOther, B(12).u32(0, 2104).u8(4, 102).u8(6, 3), {"death 102"},
       [this] { return set.Player(2).kills == 0; }},
      // The host's word on whom a player's death counts for: counted, and
      // nothing else.
      {"the host credits Other's death to us", kHost, B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 3),
       {Chat("red", 1, Gb("Me  杀死了 Other"_gb))},
       [this] { return set.Player(1).kills == 1; }},
      {"the host credits our death to Other", kHost, B(12).u32(0, 2104).u8(4, 101).u8(5, 102).u8(6, 3),
       {Chat("red", 1, Gb("Other  杀死了 Me"_gb))}, [this] { return set.Player(2).kills == 1; }},
      {"the host credits Other's death to nobody", kHost, B(12).u32(0, 2104).u8(4, 102).u8(5, 102).u8(6, 3), {},
       [this] {
         // Victim and killer are both 102, which in the host's message means nobody. Killer 0 in
         // the row below differs: there the victim loses one, from 0 to -1.
         for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot)
           if (set.Player(slot).kills != 0) return false;
         return true;
       }},
      {"the host credits Other's death to its own hand", kHost, B(12).u32(0, 2104).u8(4, 102).u8(6, 3),
       {Chat("red", 1, Gb("Other  杀死了 Other"_gb))}, [this] { return set.Player(2).kills == -1; }},
      {"the host credits a free seat's death", kHost, B(12).u32(0, 2104).u8(4, 103).u8(5, 101).u8(6, 3), {},
       [this] { return set.Player(1).kills == 0; }},
      {"the host's own death", kHost, B(12).u32(0, 2104).u8(4, 100).u8(5, 102).u8(6, 5),
       {Chat("red", 1, Gb("Other  杀死了 Host"_gb)), "death 100"},
       [this] { return set.Player(2).kills == 1 && Npc[100].Life == 0 && Npc[100].Dir == 5; }},
      {"death by its own hand", kOther, B(12).u32(0, 2104).u8(4, 102).u8(5, 102).u8(6, 1), {},
       [] { return Npc[102].Life == 0 && Npc[102].Dir == 1; }},
      {"death of another's character", kOther, B(12).u32(0, 2104).u8(4, 100).u8(5, 102).u8(6, 1), {}},
      {"death of ours", kOther, B(12).u32(0, 2104).u8(4, 101).u8(5, 102).u8(6, 1), {}},
      {"death facing 8", kOther, B(12).u32(0, 2104).u8(4, 102).u8(5, 100).u8(6, 8), {}},
      {"chat", kOther, B(11).u32(0, 2210).u8(4, 2).text(5, "hi"), {Chat("white", 0, Gb("Other 说 : hi"_gb))}},
      {"chat of 85 bytes", kOther, B(94).u32(0, 2210).u8(4, 85).text(5, std::string(85, 'a')),
       {Chat("white", 0, Gb("Other 说 : "_gb) + std::string(85, 'a'))}},
      {"chat of 86 bytes", kOther, B(95).u32(0, 2210).u8(4, 86).text(5, std::string(86, 'a')), {}},
      {"chat without its end", kOther, B(11).u32(0, 2210).u8(4, 2).text(5, "hi").u8(7, 'x'), {}},
      {"limit", kHost, B(8).u32(0, 2300).u32(4, 30), {}, [this] { return set.KillLimit() == 30; }},
      {"limit by a client", kOther, B(8).u32(0, 2300).u32(4, 30), {}, [this] { return set.KillLimit() == 15; }},
      {"limit 0", kHost, B(8).u32(0, 2300).u32(4, 0), {}, [this] { return set.KillLimit() == 15; }},
      {"freeze", kOther, B(12).u32(0, 2600).u16(4, 102).u16(6, 40).u16(8, 15).u16(10, 25), {"place 102 15 25"},
       [] { return Npc[102].stunMode == 1 && Npc[102].stunDuration == 40; }},
      {"freeze off the map", kOther, B(12).u32(0, 2600).u16(4, 102).u16(6, 40).u16(8, 15).u16(10, 80), {},
       [] { return Npc[102].stunMode == 0; }},
      {"freeze of character 99", kOther, B(12).u32(0, 2600).u16(4, 99).u16(6, 40).u16(8, 15).u16(10, 25), {},
       [] { return Npc[99].stunMode == 0; }},
      {"freeze of ours", kOther, B(12).u32(0, 2600).u16(4, 101).u16(6, 40).u16(8, 15).u16(10, 25), {},
       [] { return Npc[101].stunMode == 0; }},
      {"no handler", kOther, B(8).u32(0, 2400), {}},
      {"session lost", 0, B(4).u32(0, 49), {}},
  };
  for (const Case& c : cases) {
    // A new game for each row, so that no kill, death or position carries over into the next one.
    SetUp();
    // The row is found by its name, so renaming it in the table means changing it here too.
    // Without this the monster would be alive and die of the message. It has to follow SetUp,
    // which starts the game over.
    if (std::string(c.what) == "death of a dying monster") Npc[5].m_Doing = NpcAction::Death;
    Arrive(c.message, c.sender);
    Frame();
    // The second frame has no new message. One that was applied twice would show up as extra calls
    // in the list compared next.
    Frame();
    EXPECT_EQ(TakeCalls(), c.calls) << c.what;
    EXPECT_TRUE(c.check()) << c.what;
    // No row may make the game change its state, not even the lost session, whereas leaving the
    // game shows as state 10 in the tests further down.
    EXPECT_TRUE(World().states.empty()) << c.what;
  }
}

// The handlers of the types no machine sends, reached past the arrival
// (which drops them): each acts on its sender's own character alone.
TEST_F(Dispatch, TheHandlersOfTheUnsentTypesActOnTheSendersOwnCharacter) {
  // The check has no default here, so rows that are judged by calls alone still have to give one
  // that returns true. The sender is not a field because it is Other throughout.
  struct Case {
    const char* what;
    Bytes message;
    Calls calls;
    std::function<bool()> check;
  };
  // A refused row expects the field still at 0. Object 150 is taken, 200 and -1 are not. For
  // characters from 100 up the number sent is not used as it stands: 107 with our id at offset 8
  // becomes 101, because we sit in slot 1 here, and an id that holds no seat gives no target.
  const Case cases[] = {
      {"trace an object", B(8).u32(0, 1505).u32(4, 150), {}, [] { return Npc[102].ObjectIdx == 150; }},
      {"trace object 200", B(8).u32(0, 1505).u32(4, 200), {}, [] { return Npc[102].ObjectIdx == 0; }},
      {"trace a negative object", B(8).u32(0, 1505).u32(4, 0xFFFFFFFF), {}, [] { return Npc[102].ObjectIdx == 0; }},
      {"trace a character", B(12).u32(0, 1506).u32(4, 50), {}, [] { return Npc[102].PeopleIdx == 50; }},
      // 100 and more: the character of the player offset 8 names.
      {"trace character 100: the host's", B(12).u32(0, 1506).u32(4, 100).u32(8, kHost), {},
       [] { return Npc[102].PeopleIdx == 100; }},
      {"trace character 107: ours", B(12).u32(0, 1506).u32(4, 107).u32(8, kLocal), {},
       [] { return Npc[102].PeopleIdx == 101; }},
      {"trace character 100 of nobody", B(12).u32(0, 1506).u32(4, 100).u32(8, kStranger), {},
       [] { return Npc[102].PeopleIdx == 0; }},
      {"trace people", B(6).u32(0, 2100).u8(4, 102).u8(5, 5), {}, [] { return Npc[102].PeopleIdx == 5; }},
      {"trace people for a monster", B(6).u32(0, 2100).u8(4, 3).u8(5, 102), {},
       [] { return Npc[3].PeopleIdx == 0; }},
      {"trace people for ours", B(6).u32(0, 2100).u8(4, 101).u8(5, 102), {},
       [] { return Npc[101].PeopleIdx == 0; }},
      {"trace people of 108", B(6).u32(0, 2100).u8(4, 102).u8(5, 108), {}, [] { return Npc[102].PeopleIdx == 0; }},
      {"hurt", B(12).u32(0, 2103).u8(5, 102).u32(8, 50), {}, [] { return Npc[102].Life == 50; }},
      {"hurt a monster", B(12).u32(0, 2103).u8(5, 3).u32(8, 50), {}, [] { return Npc[3].Life == 0; }},
      {"hurt ours", B(12).u32(0, 2103).u8(5, 101).u32(8, 50), {}, [] { return Npc[101].Life == 0; }},
      {"stop", B(10).u32(0, 2700).u16(4, 102).u16(6, 15).u16(8, 25), {"place 102 15 25", "stand 102"},
       [] { return true; }},
      {"stop of another's character", B(10).u32(0, 2700).u16(4, 100).u16(6, 15).u16(8, 25), {},
       [] { return true; }},
      {"stop of a monster", B(10).u32(0, 2700).u16(4, 3).u16(6, 15).u16(8, 25), {}, [] { return true; }},
  };
  // Each row runs twice, in two separate games: first straight from the queue to show what the
  // handler does, then by the normal way in to show that the handler is not reached.
  for (const Case& c : cases) {
    SetUp();
    Queue(c.message, kOther);
    Frame();
    EXPECT_EQ(TakeCalls(), c.calls) << c.what;
    EXPECT_TRUE(c.check()) << c.what;
    // Through the arrival: nothing at all.
    SetUp();
    Arrive(c.message, kOther);
    Frame();
    EXPECT_TRUE(TakeCalls().empty()) << c.what;
    // An empty queue tells a message dropped on arrival from one that is merely waiting for a
    // later frame.
    EXPECT_EQ(set.Player(2).queue.Count(), 0) << c.what;
  }
}

// A character that is dead stays dead until a rebirth or a new player in its seat. Without that
// rule a repeated message would play the death again.
TEST_F(Dispatch, ADeathHappensOnceBetweenTwoRebirthsOfItsCharacter) {
  const Bytes death = B(12).u32(0, 2104).u8(4, 102).u8(5, 100).u8(6, 3);
  const Bytes reborn = B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25);
  ArriveAndDispatch(death, kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"death 102"}));
  // The same death told again happens no more, whoever it credits.
  ArriveAndDispatch(death, kOther);
  // The same victim with killer 0: a different killer must not make it pass for a new death.
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(6, 3), kOther);
  EXPECT_TRUE(TakeCalls().empty());
  // Reborn a second later, it can die again; a client counts nothing of it
  // itself, nor ever ends the game.
  clock_->AdvanceMs(1000);
  // The rebirth has to be dispatched before the next death, for it is what lets character 102 die
  // again. The three calls expected below show that order.
  ArriveAndDispatch(reborn, kOther);
  ArriveAndDispatch(death, kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"place 102 15 25", "stand 102", "death 102"}));
  for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) EXPECT_EQ(set.Player(slot).kills, 0) << slot;
  EXPECT_FALSE(set.EndPending());
  // A seat taken anew starts alive (once its seat's run of deaths told
  // too soon, three of them here, is ten seconds past).
  ArriveAndDispatch(death, kOther);
  // The same player is put in the same slot again, with no rebirth told. If the death that follows
  // happens, it is the new seating that cleared the old one.
  set.SetPlayer(2, kOther, 2, NetTeam::White, 0);
  Name(2);
  // One millisecond past the ten seconds, so that the deaths told too soon no longer stand in the
  // way of the last one.
  clock_->AdvanceMs(10001);
  // The clock jumped without any ping from the host, and those are counted on our slot, so it is
  // renewed by hand before the next frame.
  set.ResetPing(1);
  // Drops whatever the new seating recorded, so that the list below holds the last death alone.
  TakeCalls();
  ArriveAndDispatch(death, kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"death 102"}));
}

// Walks that wait directly behind one another are merged, which keeps a character from lagging
// behind through cells it need not visit. A message of another type between them ends the run.
TEST_F(Dispatch, ARunOfWalksIsAppliedAsItsLastAndWalkRunWalkOneAFrame) {
  // Three walks to columns 3, 4 and 5 give one command, to (5, 9). The empty frame after it shows
  // that the first two were used up and not left for later.
  for (int column : {3, 4, 5}) Arrive(B(12).u32(0, 1502).u32(4, column).u32(8, 9), kOther);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"command 102 2 5 9"}));
  Frame();
  EXPECT_TRUE(TakeCalls().empty());

  // The run in the middle keeps the walk to column 3 from being skipped in favour of the one to
  // column 5, so the three take three frames, in the order they were sent.
  Arrive(B(12).u32(0, 1502).u32(4, 3).u32(8, 9), kOther);
  Arrive(B(12).u32(0, 1507).u32(4, 4).u32(8, 9), kOther);
  Arrive(B(12).u32(0, 1502).u32(4, 5).u32(8, 9), kOther);
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"command 102 2 3 9"}));
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"command 102 3 4 9"}));
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"command 102 2 5 9"}));
}

// Moves, unlike walks, are not merged: (3, 4) and (5, 6) are both carried out, one frame apart.
TEST_F(Dispatch, OneMessageASlotAFrame) {
  Arrive(B(12).u32(0, 1504).u32(4, 3).u32(8, 4), kOther);
  Arrive(B(12).u32(0, 1504).u32(4, 5).u32(8, 6), kOther);
  // This waits in another slot's queue than Other's moves, so it takes effect in the same frame as
  // the first of them. The limit of one message holds for each slot, not for the whole game.
  Arrive(B(8).u32(0, 2300).u32(4, 30), kHost);
  Frame();
  EXPECT_EQ(set.KillLimit(), 30);
  EXPECT_EQ(TakeCalls(), (Calls{"place 102 3 4", "centre", "command 102 0 3 4"}));
  Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"place 102 5 6", "centre", "command 102 0 5 6"}));
}

TEST_F(Dispatch, ARunFromACellBringsADeadCharacterBack) {
  // Only the index is cleared and the figure stays loaded, which is why no figure call is expected
  // at the end.
  Npc[102].index = 0;  // dead here: out of the table, figure kept
  ArriveAndDispatch(B(20).u32(0, 1507).u32(4, 14).u32(8, 22).u32(12, 13).u32(16, 21), kOther);
  EXPECT_EQ(Npc[102].index, 102);
  // Dead once more, this time to be brought back by the rebirth message instead of the run.
  Npc[102].index = 0;
  ArriveAndDispatch(B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25), kOther);
  EXPECT_EQ(Npc[102].index, 102);
  EXPECT_EQ(TakeCalls(), (Calls{"place 102 13 21", "command 102 3 14 22", "place 102 15 25", "stand 102"}));
}

TEST_F(Dispatch, AFigureThatDidNotLoadIsTriedAgainWhenThePlayerComesBack) {
  // Figure 2 is the one Other's character uses, so each attempt to load it fails until the list is
  // cleared.
  World().figuresFailing = {2};
  set.PlaceRemote(2, 12, 20);
  EXPECT_EQ(TakeCalls(), (Calls{"figure 102 2", "free 102"}));
  EXPECT_EQ(Npc[102].index, 0);
  // Its messages are read; nothing of it is placed.
  ArriveAndDispatch(B(12).u32(0, 1504).u32(4, 3).u32(8, 4), kOther);
  // The command is still given, but the place that normally comes first is missing, since there is
  // no character in the table to put anywhere.
  EXPECT_EQ(TakeCalls(), (Calls{"centre", "command 102 0 3 4"}));
  ArriveAndDispatch(B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25), kOther);
  // The rebirth tries the figure again. As that fails, the character is freed again and neither
  // placed nor made to stand.
  EXPECT_EQ(TakeCalls(), (Calls{"figure 102 2", "free 102"}));
  EXPECT_EQ(Npc[102].index, 0);
  World().figuresFailing.clear();
  ArriveAndDispatch(B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25), kOther);
  // The figure must come before the place and the stand, which need a loaded character.
  EXPECT_EQ(TakeCalls(), (Calls{"figure 102 2", "place 102 15 25", "stand 102"}));
  EXPECT_EQ(Npc[102].index, 102);
  // A character regained this way must also get the kind and relation of another player's
  // character, not its figure alone.
  EXPECT_EQ(Npc[102].Kind, NpcKind::Invulnerable);
  EXPECT_EQ(Npc[102].Relation, 1);
}

// The departure comes from sender 0, with the id of the one who left at offset 8. The chat line is
// written before the character is freed and names the player, so the name has to be read before
// the seat is emptied.
TEST_F(Dispatch, AnotherPlayerLeaves) {
  ArriveAndDispatch(B(12).u32(0, 5).u32(4, 1).u32(8, kOther), 0);
  EXPECT_EQ(TakeCalls(), (Calls{Chat("red", 1, Gb("Other  离开了游戏"_gb)), "free 102"}));
  EXPECT_FALSE(set.Player(2).Occupied());
  EXPECT_EQ(set.Player(2).character, 0);
  // An empty seat has slot -1 and not 0, because 0 is the host's slot.
  EXPECT_EQ(set.Player(2).slot, -1);
  // Its later messages are dropped on arrival.
  ArriveAndDispatch(B(12).u32(0, 1504).u32(4, 3).u32(8, 4), kOther);
  EXPECT_TRUE(TakeCalls().empty());
}

// The same message with our own id ends the game for us: all seats are emptied, the score is
// written from the kills counted here, and the state changes once.
TEST_F(Dispatch, WeWereDroppedAndLeaveWithAScoreOfOurOwn) {
  set.Player(1).kills = 2;
  ArriveAndDispatch(B(12).u32(0, 5).u32(4, 1).u32(8, kLocal), 0);
  EXPECT_EQ(World().states, std::vector<int>{10});
  EXPECT_FALSE(set.IsJoined());
  EXPECT_EQ(set.LocalSlot(), -1);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(set.Player(i).Occupied()) << i;
  EXPECT_EQ(World().results[1], Gb("Me 已杀死了2个敌人"_gb));
  EXPECT_NE(std::find(World().calls.begin(), World().calls.end(), "stop missiles"), World().calls.end());
  // Nothing runs on in the dead game.
  World().calls.clear();
  // Twenty seconds pass with nothing from the host. If anything still ran, this would bring
  // further calls or a second change of state.
  clock_->AdvanceMs(20000);
  Frame();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(World().states.size(), 1u);
}

TEST_F(Dispatch, TheHostLeavesWithOrWithoutTheFinalScore) {
  // With the score first, the host's score stands.
  set.Player(1).kills = 3;
  // The winner is at offset 4, the names start at 8 with 32 bytes each, and the kills at 264 with
  // 4 bytes each. Eight players make 8 + 8 * 32 = 264 and 264 + 8 * 4 = 296, the whole size.
  // Position 0 is named Other though the host sits in slot 0, and our 1 differs from the 3 counted
  // here, so it is plain which score was shown.
  Bytes score = B(296).u32(0, 2800).u32(4, 0).text(8, "Other").u32(264, 9).text(40, "Me").u32(268, 1);
  ArriveAndDispatch(score, kHost);
  EXPECT_EQ(World().winner, 0);
  EXPECT_EQ(World().results[0], Gb("Other 已杀死了9个敌人"_gb));
  EXPECT_EQ(World().results[1], Gb("Me 已杀死了1个敌人"_gb));
  ArriveAndDispatch(B(12).u32(0, 5).u32(4, 1).u32(8, kHost), 0);
  EXPECT_EQ(World().states, std::vector<int>{10});
  // Still 1 and not 3: the departure must not write the local count over the score the host sent.
  EXPECT_EQ(World().results[1], Gb("Me 已杀死了1个敌人"_gb));

  // Without it, the score counted here.
  SetUp();
  set.Player(1).kills = 3;
  // Nobody sits in slot 5, so its line must survive when the local score is written.
  World().results[5] = "kept";
  ArriveAndDispatch(B(12).u32(0, 5).u32(4, 1).u32(8, kHost), 0);
  EXPECT_EQ(World().states, std::vector<int>{10});
  EXPECT_EQ(World().results[0], Gb("Host 已杀死了0个敌人"_gb));
  EXPECT_EQ(World().results[1], Gb("Me 已杀死了3个敌人"_gb));
  EXPECT_EQ(World().results[2], Gb("Other 已杀死了0个敌人"_gb));
  EXPECT_EQ(World().results[5], "kept");
  EXPECT_EQ(World().winner, 0);
}

TEST_F(Dispatch, TheScoreFillsTheLinesOfNamedPositionsOnly) {
  World().results[2] = "kept";
  // The longest name that fits: 31 bytes from offset 8 end at 38, which leaves the byte at 39 as
  // the closing zero before the next name at 40.
  const std::string longName(31, 'n');
  // Kills are signed, as losses can take them below zero. 0x80000000 is the lowest value and makes
  // the longest number, here behind the longest name. The third position has no name, so its line
  // is left as it was.
  ArriveAndDispatch(B(296).u32(0, 2800).u32(4, 1).text(8, longName).u32(264, 0x80000000).text(40, "Me"), kHost);
  EXPECT_EQ(World().results[0], longName + Gb(" 已杀死了-2147483648个敌人"_gb));
  EXPECT_EQ(World().results[1], Gb("Me 已杀死了0个敌人"_gb));
  EXPECT_EQ(World().results[2], "kept");
  EXPECT_EQ(World().winner, 1);
  // The arrival of the score is noted on the slot of its sender, the host.
  EXPECT_EQ(set.Player(0).scoreReceived, 1);
}

// A ping is answered with a message of the same type to the host alone. One from Other is neither
// counted nor answered, so another client cannot stand in for the host.
TEST_F(Dispatch, TheHostsPingsAreAnsweredAndCountedOnOurSlot) {
  ArriveAndDispatch(B(4).u32(0, 2500), kHost);
  EXPECT_EQ(set.Player(1).pingCount, 1);
  const auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Type(), 2500u);
  EXPECT_EQ(sent[0].receiver, kHost);
  ArriveAndDispatch(B(4).u32(0, 2500), kOther);
  EXPECT_EQ(set.Player(1).pingCount, 1);
  EXPECT_TRUE(TakeSent().empty());
}

// The host relays a new player's messages as soon as it has sent the 1002
// that announces it: what arrives before the seat is taken waits for it,
// in order, and is then dispatched as the seated player's.
TEST_F(Dispatch, WhatAnAnnouncedPlayerSendsBeforeItsSeatWaitsForIt) {
  // The text starts at offset 5 and the byte after it, here at 7, is the zero that ends it.
  const Bytes chat = B(11).u32(0, 2210).u8(4, 2).text(5, "hi");
  // Seats Fourth in slot 3 at (7, 8). It waits in a queue until a frame runs, so the chats that
  // arrive next come from a player who has no seat yet.
  Arrive(B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 1), kHost);
  Arrive(chat, kFourth);
  Arrive(B(11).u32(0, 2210).u8(4, 2).text(5, "yo"), kFourth);
  Arrive(chat, kStranger);
  // Enough frames for the seat and the chats behind it, which are read one a frame.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(set.FindSlot(kFourth), 3);
  // The seat's own calls come first and then both chats in the order sent. Nothing of the stranger
  // appears, for nobody announced that id.
  EXPECT_EQ(TakeCalls(), (Calls{"figure 103 3", "place 103 7 8", Chat("red", 1, Gb("Fourth 进入了游戏"_gb)),
                                Chat("white", 0, Gb("Fourth 说 : hi"_gb)), Chat("white", 0, Gb("Fourth 说 : yo"_gb))}));
  // Once seated, straight through; a refused announcement holds nothing.
  ArriveAndDispatch(chat, kFourth);
  EXPECT_EQ(TakeCalls(), (Calls{Chat("white", 0, Gb("Fourth 说 : hi"_gb))}));
  // Slot 1 is ours, so this announcement is refused, and what the stranger then says must not be
  // kept for a seat that will never come.
  Arrive(B(20).u32(0, 1002).u8(4, 1).u32(8, kStranger).u16(12, 7).u16(14, 8), kHost);
  Arrive(chat, kStranger);
  for (int i = 0; i < 3; ++i) Frame();
  // The chat of a seated player still gets through, so the refused announcement holds up nobody
  // else.
  ArriveAndDispatch(chat, kFourth);
  EXPECT_EQ(TakeCalls(), (Calls{Chat("white", 0, Gb("Fourth 说 : hi"_gb))}));
}

TEST_F(Dispatch, AnAnnouncedPlayerIsSeatedOnceAndNeverInOurOrTheHostsSlot) {
  // The slot is at offset 4, the player's id at 8, the cell at 12 and 14, and the team at 16.
  const Bytes seat = B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 1);
  ArriveAndDispatch(seat, kHost);
  EXPECT_EQ(set.FindSlot(kFourth), 3);
  EXPECT_EQ(set.Player(3).team, 1);
  EXPECT_EQ(set.Player(3).kills, 0);
  // The figure goes by the slot: the message names none, and slot 3 gets figure 3.
  EXPECT_EQ(set.Player(3).figure, 3);
  EXPECT_EQ(set.Player(3).kind, 2);
  EXPECT_EQ(TakeCalls(), (Calls{"figure 103 3", "place 103 7 8", Chat("red", 1, Gb("Fourth 进入了游戏"_gb))}));
  // Twice: the second is dropped (on arrival or here).
  ArriveAndDispatch(B(20).u32(0, 1002).u8(4, 4).u32(8, kFourth).u16(12, 7).u16(14, 8), kHost);
  EXPECT_EQ(set.FindSlot(kFourth), 3);
  EXPECT_FALSE(set.Player(4).Occupied());
  // Two announcements of one player queued before either is applied.
  SetUp();
  Arrive(B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8), kHost);
  // When this arrives Fourth has no seat yet, so looking for one cannot tell that it is a repeat.
  // The refusal has to come when the message is dispatched.
  Arrive(B(20).u32(0, 1002).u8(4, 4).u32(8, kFourth).u16(12, 7).u16(14, 8), kHost);
  Frame();
  // Gives the second announcement its turn, since a slot's queue hands out one message a frame.
  Frame();
  EXPECT_EQ(set.FindSlot(kFourth), 3);
  EXPECT_FALSE(set.Player(4).Occupied());
  // Into our slot or the host's: nothing.
  session.names[0x500] = {"Fifth", 0};
  // The player is new and has a name, so the slot asked for is the only reason left to refuse it.
  ArriveAndDispatch(B(20).u32(0, 1002).u8(4, 1).u32(8, 0x500).u16(12, 7).u16(14, 8), kHost);
  ArriveAndDispatch(B(20).u32(0, 1002).u8(4, 0).u32(8, 0x500).u16(12, 7).u16(14, 8), kHost);
  EXPECT_EQ(set.FindSlot(0x500), -1);
  // The two seats asked for must also still belong to those who held them.
  EXPECT_EQ(set.FindSlot(kLocal), 1);
  EXPECT_EQ(set.FindSlot(kHost), 0);
}

}  // namespace
}  // namespace nettest
