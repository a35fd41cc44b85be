// Using objects: who may use what, what using does, and the host's
// arbitration of pick-up items between the machines of a game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Gb2312.h"
#include "world/Npc.h"
#include "world/ObjFixture.h"

namespace objtest {
namespace {

const std::string kTooMany = std::string("message ") + "你拿的物品太多了,别那么贪心!"_gb;
const std::string kKnown = std::string("message ") + "你已经学会了这种武功,留给别人吧!"_gb;

class ObjUse : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    WriteRes("res", 4);
  }

  // One object of the kind and type at (5, 5) in the state.
  TObj& Make(int kind, int type, int state = 0, const std::string& script = "") {
    ObjSet.Clear();
    ObjRecord r = At(kind, 5, 5, "it", type);
    r.ScriptFile = script;
    LoadRecords({r});
    TObj& o = Obj[1];
    if (state == ObjState::Away) o.TakeAway(kObjAwayMs);
    else o.state = state;
    g_calls.clear();
    return o;
  }
};

TEST_F(ObjUse, CanUseByKindTypeStateGoodsAndArts) {
  struct Case {
    int kind, type, state, goods, artEntry, artActive, listFull;
    int result;
    std::string text;
  };
  const Case cases[] = {
      // Anything that is not a pick-up.
      {0, 1, 0, 8, 0, 0, 1, 1, ""},
      {1, 4, 0, 8, 1, 1, 1, 1, ""},
      {3, 1, 0, 0, 0, 0, 0, 1, ""},
      {4, 1, 0, 0, 0, 0, 0, 1, ""},
      {5, 2, 0, 0, 0, 0, 0, 1, ""},
      {6, 1, 0, 0, 0, 0, 0, 1, ""},
      // Script items: by the goods count.
      {2, 1, 0, 0, 0, 0, 0, 1, ""},
      {2, 1, 0, 7, 0, 0, 0, 1, ""},
      {2, 1, 0, 8, 0, 0, 0, 0, kTooMany},
      {2, 1, 0, 30, 0, 0, 0, 0, kTooMany},
      {2, 1, 0, 0, 1, 1, 1, 1, ""},  // arts do not matter
      // Art items: unknown, known but inactive (as in death match), active;
      // a full list refuses only an art it does not hold.
      {2, 4, 0, 30, 0, 0, 0, 1, ""},
      {2, 4, 0, 0, 0, 0, 1, 0, kTooMany},
      {2, 4, 0, 0, 3, 0, 0, 1, ""},
      {2, 4, 0, 0, 3, 0, 1, 1, ""},
      {2, 4, 0, 0, 3, 1, 0, 0, kKnown},
      {2, 4, 0, 0, 3, 1, 1, 0, kKnown},
      // Types that using leaves on the map.
      {2, 2, 0, 0, 0, 0, 0, 0, ""},
      {2, 3, 0, 0, 0, 0, 0, 0, ""},
      {2, 5, 0, 0, 0, 0, 0, 0, ""},
      {2, 19, 0, 0, 0, 0, 0, 0, ""},
      {2, 0, 0, 0, 0, 0, 0, 0, ""},
      // Not on the map: taken (a corpse), away, fading out or in.
      {2, 1, 1, 0, 0, 0, 0, 0, ""},
      {2, 1, 3, 0, 0, 0, 0, 0, ""},
      {2, 1, 4, 0, 0, 0, 0, 0, ""},
      {2, 4, 4, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TObj& o = Make(c.kind, c.type, c.state, "art.ini");
    g_answers.goods = c.goods;
    g_answers.artEntry = c.artEntry;
    g_answers.artActive = c.artActive;
    g_answers.artListFull = c.listFull;
    EXPECT_EQ(o.CanUse(), c.result) << "kind " << c.kind << " type " << c.type << " state " << c.state << " goods "
                                    << c.goods << " art " << c.artEntry << "/" << c.artActive << "/" << c.listFull;
    EXPECT_EQ(Join(g_calls), c.text) << "kind " << c.kind << " type " << c.type;
  }
  // Away from its cell nothing can be used.
  TObj& away = Make(2, 1, ObjState::Away);
  EXPECT_EQ(away.CanUse(), 0);
  Obj[1].Free();
  EXPECT_EQ(Obj[1].CanUse(), 0);
}

TEST_F(ObjUse, UsingByKindAndType) {
  struct Case {
    int kind, type;
    std::string script;
    std::string calls;
    int state;       // afterwards
    int doorMotion;  // afterwards
  };
  const Case cases[] = {
      {0, 1, "", "", 0, 0},
      {0, 1, "look.txt", "hover cleared | script 1 look.txt", 0, 0},
      {5, 1, "EMPTY.TXT", "", 0, 0},
      {1, 1, "", "", 0, 1},
      {1, 1, "chest.txt", "hover cleared | script 1 chest.txt", 0, 1},
      {6, 1, "trap.txt", "hover cleared | script 1 trap.txt", 0, 0},
      {2, 1, "potion.txt", "hover cleared | script 1 potion.txt", ObjState::Away, 0},
      {2, 1, "", "", ObjState::Away, 0},
      {2, 1, "empty.txt", "", ObjState::Away, 0},
      {2, 4, "fist.ini", "learn fist.ini", ObjState::Away, 0},
      {2, 2, "potion.txt", "", 0, 0},
      {2, 3, "", "", 0, 0},
      {2, 7, "art.ini", "", 0, 0},
  };
  for (const Case& c : cases) {
    TObj& o = Make(c.kind, c.type, 0, c.script);
    o.Use();
    EXPECT_EQ(Join(g_calls), c.calls) << "kind " << c.kind << " type " << c.type << " " << c.script;
    EXPECT_EQ(o.state, c.state) << "kind " << c.kind << " type " << c.type;
    EXPECT_EQ(o.doorMotion, c.doorMotion) << "kind " << c.kind;
    if (c.state == ObjState::Away) {
      EXPECT_EQ(Map.GetObject(5, 5), 0);
      EXPECT_EQ(o.secondDelay, kObjAwayMs);
    }
  }
  // A door that is open (not on frame 0) closes.
  TObj& door = Make(1, 1);
  door.res.frame = 3;
  door.Use();
  EXPECT_EQ(door.doorMotion, 2);
}

// --- arbitration ------------------------------------------------------

class ObjArbitration : public ObjUse {
 protected:
  static constexpr int kRequester = 101;

  void SetUp() override {
    ObjUse::SetUp();
    Fresh();
  }
  void TearDown() override {
    Requester(-1, -1);
    ObjUse::TearDown();
  }
  // The requesting player's character as this machine has it, standing on
  // the cell; (-1, -1): not in the table.
  static void Requester(int column, int row) {
    TNpc& npc = Npc[kRequester];
    std::destroy_at(&npc);
    std::construct_at(&npc);
    if (column < 0) return;
    npc.index = kRequester;
    npc.MapX = column;
    npc.MapY = row;
    npc.m_Doing = NpcAction::Stand;
  }
  // The potion in slot 1, a door in 2, a corpse on its way out in 3; the
  // requester beside the potion.
  void Fresh() {
    Requester(2, 3);
    ObjSet.Clear();
    g_answers = Answers{};
    ObjRecord potion = At(2, 2, 2, "potion");
    potion.ScriptFile = "potion.txt";
    ObjRecord door = At(1, 4, 4, "door");
    door.ScriptFile = "door.txt";
    LoadRecords({potion, door, At(2, 6, 6, "corpse")});
    Obj[3].RemoveAfter(4000);
    g_calls.clear();
  }
};

TEST_F(ObjArbitration, EachMessageOnEachMachine) {
  enum Step { Reach, Request, GrantToUs, GrantToOther, Joined };
  struct Case {
    const char* what;
    bool host;
    Step step;
    int slot;
    int state;          // of the potion before
    std::string calls;  // use (script), messages sent
    int result;
    int stateAfter;  // of the slot
  };
  const Case cases[] = {
      // The host's own character takes it and grants it to itself.
      {"host reaches", true, Reach, 1, 0, "hover cleared | script 1 potion.txt | grant 1", 1, ObjState::Away},
      {"host reaches it coming back", true, Reach, 1, ObjState::FadingIn, "", 0, ObjState::FadingIn},
      // A client's character asks the host.
      {"client reaches", false, Reach, 1, 0, "request 1", 1, 0},
      {"client reaches a door", false, Reach, 2, 0, "hover cleared | script 2 door.txt", 1, 0},
      {"client reaches a corpse", false, Reach, 3, 0, "", 0, ObjState::Taken},
      // The host grants a request on the map or coming back, once.
      {"host request", true, Request, 1, 0, "", 1, ObjState::Away},
      {"host request coming back", true, Request, 1, ObjState::FadingIn, "", 1, ObjState::Away},
      {"host request away", true, Request, 1, ObjState::Away, "", 0, ObjState::Away},
      {"client request", false, Request, 1, 0, "", 0, 0},
      {"host request door", true, Request, 2, 0, "", 0, 0},
      {"host request corpse", true, Request, 3, 0, "", 0, ObjState::Taken},
      {"host request slot 0", true, Request, 0, 0, "", 0, -1},
      {"host request slot 200", true, Request, 200, 0, "", 0, -1},
      {"host request slot -1", true, Request, -1, 0, "", 0, -1},
      // A grant naming us uses it; any other takes it away.
      {"grant to us", false, GrantToUs, 1, 0, "hover cleared | script 1 potion.txt", 1, ObjState::Away},
      {"grant to us coming back", false, GrantToUs, 1, ObjState::FadingIn, "hover cleared | script 1 potion.txt", 1,
       ObjState::Away},
      {"grant to another", false, GrantToOther, 1, 0, "", 1, ObjState::Away},
      {"grant to another, host", true, GrantToOther, 1, 0, "", 1, ObjState::Away},
      {"grant of a door", false, GrantToUs, 2, 0, "", 0, 0},
      {"grant of a corpse", false, GrantToOther, 3, 0, "", 0, ObjState::Taken},
      {"grant of slot 0", false, GrantToUs, 0, 0, "", 0, -1},
      {"grant of slot 200", false, GrantToOther, 200, 0, "", 0, -1},
      // A joining machine takes away what was taken before it came.
      {"joined", false, Joined, 1, 0, "", 1, ObjState::Away},
      {"joined door", false, Joined, 2, 0, "", 0, 0},
      {"joined corpse", false, Joined, 3, 0, "", 0, ObjState::Taken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    g_answers.host = c.host;
    if (c.state == ObjState::Away) Obj[1].TakeAway(kObjAwayMs);
    else if (c.state == ObjState::FadingIn) Obj[1].state = ObjState::FadingIn;
    g_calls.clear();
    int result = 0;
    switch (c.step) {
      case Reach: result = ObjSet.UseOrRequest(c.slot); break;
      case Request: result = ObjSet.GrantRequest(c.slot, kRequester); break;
      case GrantToUs: result = ObjSet.ApplyGrant(c.slot, true); break;
      case GrantToOther: result = ObjSet.ApplyGrant(c.slot, false); break;
      case Joined: result = ObjSet.TakeAwayJoined(c.slot, 4000); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Join(g_calls), c.calls);
    if (c.stateAfter >= 0) {
      EXPECT_EQ(Obj[c.slot].state, c.stateAfter);
    }
    for (int slot = 1; slot <= 3; ++slot) {
      if (slot == c.slot) continue;
      EXPECT_EQ(Obj[slot].state, slot == 3 ? ObjState::Taken : slot == 1 ? c.state : 0) << slot;
    }
  }
}

TEST_F(ObjArbitration, AJoinerTakesAwayForWhatIsLeftAndReportsItsTimeOnward) {
  struct Case {
    std::uint32_t away, left;
  };
  for (const Case& c : {Case{0, 15000}, Case{4000, 11000}, Case{14999, 1}, Case{15000, 0}, Case{90000, 0},
                        Case{0xFFFFFFFFu, 0}}) {
    SCOPED_TRACE(c.away);
    Fresh();
    ASSERT_EQ(ObjSet.TakeAwayJoined(1, c.away), 1);
    EXPECT_EQ(Obj[1].secondDelay, c.left);
    clock_->AdvanceMs(500);
    // A later joiner hears the whole time away.
    EXPECT_EQ(ObjSet.TimeAway(1), 15000 - c.left + 500);
  }
  Fresh();
  EXPECT_EQ(ObjSet.TimeAway(1), 0u);  // on the map
  Obj[1].Use();
  clock_->AdvanceMs(1234);
  EXPECT_EQ(ObjSet.TimeAway(1), 1234u);
  EXPECT_EQ(ObjSet.TimeAway(0), 0u);
  EXPECT_EQ(ObjSet.TimeAway(250), 0u);
}

TEST_F(ObjArbitration, AnItemOffTheMapIsNeitherGrantedNorUsed) {
  ObjSet.Clear();
  LoadRecords({At(2, -3, 5, "lost")});
  Requester(-3, 6);
  EXPECT_EQ(ObjSet.GrantRequest(1, kRequester), 0);
  EXPECT_EQ(ObjSet.ApplyGrant(1, true), 0);
  EXPECT_EQ(ObjSet.TakeAwayJoined(1, 0), 0);
  EXPECT_EQ(Obj[1].state, ObjState::OnMap);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ObjArbitration, TwoRequestsForOneItemInOneFrameGrantOnlyTheFirst) {
  g_answers.host = true;
  EXPECT_EQ(ObjSet.GrantRequest(1, kRequester), 1);
  EXPECT_EQ(ObjSet.GrantRequest(1, kRequester), 0);
  EXPECT_EQ(Obj[1].state, ObjState::Away);
}

// The potion at (2, 2) goes only to a requester whose character stands
// within three cells of it here: the pick-up distance and two for its walk
// there, which reaches the host a little late.
TEST_F(ObjArbitration, TheHostGrantsOnlyToARequesterThatStandsAtTheItem) {
  struct Case {
    const char* what;
    int column, row;  // the requester's cell; -1 not in the table
    int requester = kRequester;
    int action = NpcAction::Stand;
    int granted;
  };
  const Case cases[] = {
      {"on its cell", 2, 2, kRequester, NpcAction::Stand, 1},
      {"beside it", 2, 3, kRequester, NpcAction::Stand, 1},
      {"2 cells off", 3, 4, kRequester, NpcAction::Stand, 1},
      {"3 cells off, walking", 3, 5, kRequester, NpcAction::Walk, 1},
      {"4 cells off", 4, 6, kRequester, NpcAction::Stand, 0},
      {"at its start across the map", 30, 60, kRequester, NpcAction::Stand, 0},
      {"beside it, dying", 2, 3, kRequester, NpcAction::Death, 0},
      {"not in the table", -1, -1, kRequester, NpcAction::Stand, 0},
      {"a map character beside it", 2, 3, 5, NpcAction::Stand, 0},
      {"character 108", 2, 3, 108, NpcAction::Stand, 0},
      {"character 0", 2, 3, 0, NpcAction::Stand, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    g_answers.host = true;
    Requester(c.column, c.row);
    Npc[kRequester].m_Doing = c.action;
    if (c.requester >= 1 && c.requester < NpcSlots::kFirstNet) {
      Npc[c.requester].index = c.requester;
      Npc[c.requester].MapX = 2;
      Npc[c.requester].MapY = 3;
    }
    EXPECT_EQ(ObjSet.GrantRequest(1, c.requester), c.granted);
    EXPECT_EQ(Obj[1].state, c.granted ? ObjState::Away : ObjState::OnMap);
    if (c.requester == 5) Npc[5].index = 0;
  }
}

}  // namespace
}  // namespace objtest
