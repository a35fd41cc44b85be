/*
 * Plays mouse and key messages to the player and checks what comes out: the command left in the
 * character, its targets and modes, and the calls meant for the network. A test seats the
 * character in slot 100, sets the state around it by hand, sends messages and then reads what was
 * recorded. Sent() and Posted() hand over what has gathered since their last call and empty it, so
 * where they are called matters. The table-driven tests call SetUp again for each row, so that no
 * row starts from what the row before it left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DInput.h"
#include "engine/MouseCursor.h"
#include "interface/GuiBottom.h"
#include "platform/Clock.h"
#include "world/PlayerFixture.h"

namespace {

using Calls = std::vector<NetCall>;

// The value of a character's command field while nothing has been ordered. Tests write it back by
// hand before a message that must be ignored, since the field otherwise keeps the last order.
constexpr int kNone = -1;

// Adds the one art that the casting tests need. SetUp must bear being called several times within
// one test, because the loops below use it as their reset.
class PlayerInputTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    WriteArt("strike.ini", "Strike", 20);
  }
};

// A click, right click, held button or release on the map, with the player's
// state around it, and what the player's character and the network hear.
TEST_F(PlayerInputTest, ClicksByStateModifiersModeActionAndWhatIsHovered) {
  // What the pointer is said to rest on. The first three after kNobody all become character 5,
  // with a different kind each, and kObject becomes object 3.
  enum Hover { kNobody, kFighter, kNeutral, kSummoned, kObject };
  // The defaults describe a standing character in fight mode with full Thew, and an outcome in
  // which nothing happens: no command, targets still 9, no drag, nothing sent. A row therefore
  // names only what differs. In the sent calls a walk or run lists the destination first and the
  // own cell after it, an attack the own cell first, and a cast the art's network index, the
  // target and then the own cell.
  struct Case {
    const char* what;
    int code;
    int spectator = 0;
    int script = 0;
    // Bits sent with the message, except for -1: then the message carries no bits and the left
    // Ctrl key itself is reported as down, which is how a held button is tested with Ctrl.
    int modifiers = 0;
    int fight = 1;
    int action = NpcAction::Stand;
    Hover hover = kNobody;
    int runMode = 0;
    int thew = 100;
    int covered = 0;
    int offView = 0;
    // expected
    int command = kNone;
    // Compared only when a command is expected; without one the two fields have no agreed content.
    int commandColumn = 0, commandRow = 0;
    int people = 9, object = 9;  // the targets before the message (0, 0 for a held button)
    int dragWalk = 0;
    Calls sent = {};
  };
  // Me at (10, 20); the click lands on (12, 24); the hovered character
  // stands on (14, 30), the object on (16, 30).
  const Case cases[] = {
      {.what = "walk", .code = WvMsgCode::LButtonDown, .command = NpcAction::Walk, .commandColumn = 12,
       .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1, .sent = {{"SendWalkTo", {12, 24, 10, 20}}}},
      {.what = "walk while walking sends no own cell", .code = WvMsgCode::LButtonDown, .action = NpcAction::Walk,
       .command = NpcAction::Walk, .commandColumn = 12, .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1,
       .sent = {{"SendWalkTo", {12, 24, 0, 0}}}},
      {.what = "run", .code = WvMsgCode::LButtonDown, .runMode = 1, .command = NpcAction::Run, .commandColumn = 12,
       .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1, .sent = {{"SendRunTo", {12, 24, 10, 20}}}},
      {.what = "run from Stand1", .code = WvMsgCode::LButtonDown, .action = NpcAction::Stand1, .runMode = 1,
       .command = NpcAction::Run, .commandColumn = 12, .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1,
       .sent = {{"SendRunTo", {12, 24, 10, 20}}}},
      {.what = "run without Thew walks", .code = WvMsgCode::LButtonDown, .runMode = 1, .thew = 0,
       .command = NpcAction::Walk, .commandColumn = 12, .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1,
       .sent = {{"SendWalkTo", {12, 24, 10, 20}}}},
      {.what = "Ctrl attacks the cell", .code = WvMsgCode::LButtonDown, .modifiers = WvModifier::Ctrl,
       .command = NpcAction::Attack, .commandColumn = 12, .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1,
       .sent = {{"SendAttack", {10, 20, 12, 24}}}},
      {.what = "Ctrl attacks the hovered character's cell", .code = WvMsgCode::LButtonDown,
       .modifiers = WvModifier::Ctrl | WvModifier::Shift, .hover = kFighter, .command = NpcAction::Attack,
       .commandColumn = 14, .commandRow = 30, .people = 0, .object = 0, .dragWalk = 1,
       .sent = {{"SendAttack", {10, 20, 14, 30}}}},
      {.what = "Ctrl out of fight mode only clears", .code = WvMsgCode::LButtonDown, .modifiers = WvModifier::Ctrl,
       .fight = 0, .people = 0, .object = 0, .dragWalk = 1},
      {.what = "Ctrl while walking only clears", .code = WvMsgCode::LButtonDown, .modifiers = WvModifier::Ctrl,
       .action = NpcAction::Walk, .people = 0, .object = 0, .dragWalk = 1},
      {.what = "a hovered fighter becomes the target", .code = WvMsgCode::LButtonDown, .hover = kFighter,
       .people = 5, .object = 0, .dragWalk = 1},
      {.what = "a hovered neutral does nothing", .code = WvMsgCode::LButtonDown, .hover = kNeutral, .people = 0,
       .object = 0, .dragWalk = 1},
      {.what = "a hovered summon does nothing", .code = WvMsgCode::LButtonDown, .hover = kSummoned, .people = 0,
       .object = 0, .dragWalk = 1},
      {.what = "a hovered object becomes the target", .code = WvMsgCode::LButtonDown, .hover = kObject, .people = 0,
       .object = 3, .dragWalk = 1},
      {.what = "a running script takes nothing", .code = WvMsgCode::LButtonDown, .script = 1},
      {.what = "a waiting script takes nothing", .code = WvMsgCode::LButtonDown, .script = 2},
      {.what = "a panel under the point", .code = WvMsgCode::LButtonDown, .covered = 1},
      {.what = "outside the view", .code = WvMsgCode::LButtonDown, .offView = 1},
      {.what = "spectators do not walk", .code = WvMsgCode::LButtonDown, .spectator = 1},
      {.what = "release ends the drag walk", .code = WvMsgCode::LButtonUp},
      {.what = "held walks the drag", .code = WvMsgCode::LButtonHeld, .command = NpcAction::Walk, .commandColumn = 12,
       .commandRow = 24, .people = 0, .object = 0, .dragWalk = 1, .sent = {{"SendWalkTo", {12, 24, 10, 20}}}},
      {.what = "held with the left Ctrl key down", .code = WvMsgCode::LButtonHeld, .modifiers = -1, .people = 0,
       .object = 0, .dragWalk = 1},
      {.what = "held by a spectator", .code = WvMsgCode::LButtonHeld, .spectator = 1, .people = 0, .object = 0,
       .dragWalk = 1},
      {.what = "right click casts", .code = WvMsgCode::RButtonDown, .command = NpcAction::Magic, .commandColumn = 12,
       .commandRow = 24, .people = 0, .object = 0, .sent = {{"SendReleaseMagic", {7, 12, 24, 10, 20}}}},
      {.what = "right click at a hovered character", .code = WvMsgCode::RButtonDown, .hover = kFighter,
       .command = NpcAction::Magic, .commandColumn = 14, .commandRow = 30, .people = 0, .object = 0,
       .sent = {{"SendReleaseMagic", {7, 14, 30, 10, 20}}}},
      {.what = "right click out of fight mode", .code = WvMsgCode::RButtonDown, .fight = 0, .people = 0,
       .object = 0},
      {.what = "right click while dying", .code = WvMsgCode::RButtonDown, .action = NpcAction::Death},
      {.what = "right click by a spectator", .code = WvMsgCode::RButtonDown, .spectator = 1},
      {.what = "right click on a panel", .code = WvMsgCode::RButtonDown, .covered = 1},
      {.what = "right click in a script", .code = WvMsgCode::RButtonDown, .script = 2},
      {.what = "right button released", .code = WvMsgCode::RButtonUp},
      {.what = "mouse resting", .code = WvMsgCode::MouseRest},
  };
  for (const Case& c : cases) {
    // Starts every row from a fresh world, as modes, targets and recorded calls would otherwise
    // leak into the next row.
    SetUp();
    TNpc& me = PlaceMe(100, 10, 20);
    // The drag walks only without targets.
    me.PeopleIdx = me.ObjectIdx = c.code == WvMsgCode::LButtonHeld ? 0 : 9;
    // With Thew 0 the run mode still gives a walk, so the row for it expects Walk and SendWalkTo
    // although runMode is 1.
    me.Thew = c.thew;
    // Decides whether the own cell goes out with a walk: from Stand the call is {12, 24, 10, 20},
    // while from Walk it is {12, 24, 0, 0}.
    me.m_Doing = c.action;
    Player.Fight = c.fight;
    Player.spectator = c.spectator;
    Player.runMode = c.runMode;
    // A release has to have a drag to end, and a held button a drag to continue. A press starts
    // from 0, so a 1 afterwards comes from the press itself.
    Player.dragWalk = c.code == WvMsgCode::LButtonUp || c.code == WvMsgCode::LButtonHeld ? 1 : 0;
    Player.deathTime = plat::GetTickCount();  // too early for a rebirth
    // Both 1 (running) and 2 (waiting) must keep clicks away from the character, including the
    // clearing of its targets: they stay 9.
    Rec().scriptState = c.script;
    Rec().panelCovers = c.covered;
    // The key state is separate from the modifier bits in the message; only the -1 rows set it.
    Rec().leftCtrl = c.modifiers == -1;
    // The art the right click casts: entry 40, active, network index 7.
    Player.Magics.Add("strike.ini");
    // Selects the entry that a right click casts. Without a selected art the cast rows would have
    // nothing to release.
    Player.Magic = 40;
    // Differs from the entry number on purpose: the expected call begins with 7, so sending 40
    // would fail the row.
    Player.Magics[40].netIndex = 7;
    // Character 5 stands on the map in every row, hovered or not. The rows with kNobody thus also
    // show that a character merely being there does not draw a click on another cell.
    Place(5, 14, 30, c.hover == kNeutral ? NpcKind::Neutral : c.hover == kSummoned ? NpcKind::Summoned : 1);
    // Set directly instead of by a mouse move, so that these rows do not depend on the probing
    // that the hover tests cover.
    Player.hoveredNpc = c.hover == kFighter || c.hover == kNeutral || c.hover == kSummoned ? 5 : 0;
    Obj[3].index = 3;
    Player.hoveredObj = c.hover == kObject ? 3 : 0;
    int x, y;
    CellPoint(12, 24, x, y);
    // Moves the point left of the view, whose first column of pixels is 0. The row expects the
    // press to be ignored, targets included.
    if (c.offView) x = -4;
    // Cursor and message carry the same point, so the outcome does not hang on which of the two is
    // read.
    MouseCursor.SetPos(x, y);
    Send(c.code, x, y, c.modifiers < 0 ? 0 : c.modifiers);
    // With Ctrl and a hovered character the order aims at that character's cell (14, 30), not at
    // the clicked cell (12, 24); the same holds for the right click.
    EXPECT_EQ(me.command, c.command) << c.what;
    if (c.command != kNone) {
      EXPECT_EQ(me.commandColumn, c.commandColumn) << c.what;
      EXPECT_EQ(me.commandRow, c.commandRow) << c.what;
    }
    // The start value 9 tells three outcomes apart: 9 means the message was not taken, 0 that the
    // click cleared the target, and 5 that the hovered fighter replaced it.
    EXPECT_EQ(me.PeopleIdx, c.people) << c.what;
    EXPECT_EQ(me.ObjectIdx, c.object) << c.what;
    EXPECT_EQ(Player.dragWalk, c.dragWalk) << c.what;
    // Compares names, arguments and order at once. An empty list also proves that no extra call
    // slipped out.
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_EQ(me.Mana, 100) << c.what << ": a cast pays at its release";
  }
}

// Follows one drag from before the click until after the release. Each block is tried alone, and
// the command is wiped before it, so a message that is wrongly taken would show.
TEST_F(PlayerInputTest, TheDragWalksOnlyWithoutTargetsAfterAClick) {
  TNpc& me = PlaceMe(100, 10, 20);
  int x, y;
  CellPoint(12, 24, x, y);
  Send(WvMsgCode::LButtonHeld, x, y);
  EXPECT_EQ(me.command, kNone) << "no click before";
  // Clicks another cell than the held point, so that the later change from (11, 22) to (12, 24)
  // can only come from the held button.
  Click(11, 22);
  EXPECT_EQ(me.commandColumn, 11);
  Send(WvMsgCode::LButtonHeld, x, y);
  EXPECT_EQ(me.commandColumn, 12);
  EXPECT_EQ(me.commandRow, 24);
  // Without this the command from the last held message would still stand and hide whether the
  // next one was ignored.
  me.command = kNone;
  me.PeopleIdx = 4;
  Send(WvMsgCode::LButtonHeld, x, y);
  EXPECT_EQ(me.command, kNone) << "a target character steers instead";
  // Clears the first target before setting the second, so that the object alone has to stop the
  // drag.
  me.PeopleIdx = 0;
  me.ObjectIdx = 4;
  Send(WvMsgCode::LButtonHeld, x, y);
  EXPECT_EQ(me.command, kNone) << "a target object steers instead";
  // With both targets gone, only the release can explain why the next held message gives no
  // command.
  me.ObjectIdx = 0;
  Send(WvMsgCode::LButtonUp, x, y);
  Send(WvMsgCode::LButtonHeld, x, y);
  EXPECT_EQ(me.command, kNone) << "released";
}

// Cell (0, 0) is not a place to go to but asks for the destination already held in m_DesX and
// m_DesY. The replacement happens before the order is given and sent, so neither the command nor
// the call ever shows 0, 0 as the destination.
TEST_F(PlayerInputTest, WalkingToCellZeroGoesOnToTheCurrentDestination) {
  TNpc& me = PlaceMe(100, 10, 20);
  me.m_DesX = 17;
  me.m_DesY = 33;
  // A moving character sends zeros for its own cell, and WalkTo turns the run into a walk.
  me.m_Doing = NpcAction::Run;
  Player.WalkTo(0, 0);
  EXPECT_EQ(me.command, NpcAction::Walk);
  EXPECT_EQ(me.commandColumn, 17);
  EXPECT_EQ(me.commandRow, 33);
  // Reading the calls also empties the list, which the check after the second WalkTo relies on.
  EXPECT_EQ(Sent(), (Calls{{"SendWalkTo", {17, 33, 0, 0}}}));
  // A second click on the same cell asks for the same destination: the
  // network sender keeps it from going out twice.
  Player.WalkTo(17, 33);
  EXPECT_EQ(me.commandColumn, 17);
  EXPECT_TRUE(Sent().empty());
  // Without a character nothing moves and nothing is sent.
  Player.slot = 0;
  // Slot 0 means that the player has no character. Both calls must return without touching one and
  // without sending anything.
  Player.GoTo(5, 5);
  Player.RunTo(5, 5);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PlayerInputTest, KeysInAndOutOfCheatModeSpectatorModeAndScripts) {
  // The expected defaults equal the state that the loop sets up (Thew 50, Life 40, column 10), so
  // a row with only a key and a mode states that the key has no effect there.
  struct Case {
    const char* what;
    int key;
    int cheat = 0;
    int spectator = 0;
    int script = 0;
    // expected
    int runMode = 0;
    int thew = 50;
    int life = 40;
    int column = 10;
    std::vector<int> posted = {};
    Calls sent = {};
    // Caps Lock is passed on to the chat, so it is counted there instead of changing the player.
    int shiftToggles = 0;
  };
  // The cursor lies on (12, 24).
  const Case cases[] = {
      {.what = "R toggles run mode", .key = DIKey::R, .runMode = 1},
      {.what = "P sets Thew to 10", .key = DIKey::P, .thew = 10},
      {.what = "P in cheat mode too", .key = DIKey::P, .cheat = 1, .thew = 10},
      {.what = "X without cheat", .key = DIKey::X},
      {.what = "X with cheat refills", .key = DIKey::X, .cheat = 1, .thew = 100, .life = 100,
       .posted = {WvMsgCode::StateChanged}},
      {.what = "T without cheat", .key = DIKey::T},
      {.what = "T with cheat teleports", .key = DIKey::T, .cheat = 1, .column = 12,
       .sent = {{"SendTransfer", {12, 24}}}},
      {.what = "Caps Lock", .key = DIKey::CapsLock, .shiftToggles = 1},
      {.what = "a spectator's keys", .key = DIKey::P, .spectator = 1},
      {.what = "a spectator's R", .key = DIKey::R, .spectator = 1},
      {.what = "keys in a script", .key = DIKey::R, .script = 1},
      {.what = "X with cheat in a script", .key = DIKey::X, .cheat = 1, .script = 2},
      {.what = "another key", .key = DIKey::Q},
  };
  for (const Case& c : cases) {
    SetUp();
    TNpc& me = PlaceMe(100, 10, 20);
    // Neither 10 nor 100, so that both the drop by P and the refill by X are visible.
    me.Thew = 50;
    me.Life = 40;
    Option.EnableCheat = c.cheat;
    Player.spectator = c.spectator;
    Rec().scriptState = c.script;
    int x, y;
    CellPoint(12, 24, x, y);
    // A key message has the key where a mouse message has its point, so the teleport can take its
    // target only from the cursor.
    MouseCursor.SetPos(x, y);
    // The key travels in the argument that holds x for mouse messages.
    Send(WvMsgCode::KeyDown, c.key);
    EXPECT_EQ(Player.runMode, c.runMode) << c.what;
    EXPECT_EQ(me.Thew, c.thew) << c.what;
    EXPECT_EQ(me.Life, c.life) << c.what;
    // Only T moves the character, from column 10 to 12, and it does so at once instead of through
    // a walk.
    EXPECT_EQ(me.MapX, c.column) << c.what;
    EXPECT_EQ(Posted(), c.posted) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_EQ(Rec().chatShiftToggles, c.shiftToggles) << c.what;
    // Key releases and held keys do nothing.
    Send(WvMsgCode::KeyUp, c.key);
    Send(WvMsgCode::KeyHeld, c.key);
    // A toggle shows a repeat best: if either message alone counted as a press, R would turn run
    // mode from 1 back to 0.
    EXPECT_EQ(Player.runMode, c.runMode) << c.what;
  }
}

// Checks the bare Teleport, which moves the character at once, drops both targets and orders a
// stand at the new cell. Sending is left to the T key's path, which the key test covers.
TEST_F(PlayerInputTest, TeleportClearsTheTargetsAndStandsAtTheCell) {
  TNpc& me = PlaceMe(100, 10, 20);
  me.PeopleIdx = 3;
  me.ObjectIdx = 4;
  Player.Teleport(15, 31);
  EXPECT_EQ(me.MapX, 15);
  EXPECT_EQ(me.MapY, 31);
  EXPECT_EQ(me.PeopleIdx, 0);
  EXPECT_EQ(me.ObjectIdx, 0);
  EXPECT_EQ(me.command, NpcAction::Stand);
  EXPECT_EQ(me.commandColumn, 15);
  EXPECT_TRUE(Sent().empty()) << "only the teleport to the cursor tells the network";
  EXPECT_EQ(Player.followed, 100);
}

TEST_F(PlayerInputTest, TheQuickKeysCastAndUseTheBottomBarsEntries) {
  // The quick keys are the bottom bar's: it sees each key before the
  // player, as the game frame offers it, and does not consume it.
  const auto key = [](int code, int p1) {
    WvMsg m{0, code, p1, 0, 0};
    BottomPanel.OnMessage(m);
    Player.OnInput(m);
  };
  TNpc& me = PlaceMe(100, 10, 20);
  WriteArt("a2.ini", "Second", 5);
  gamedata::GoodsSpec potion;
  // Heals only 30, so from Life 10 the gain alone would end at 40. The 100 expected later comes
  // from the filling that every consumable causes.
  potion.Life = 30;
  WriteGoods("potion.ini", potion);
  Player.Magics.Add("strike.ini");  // 40
  Player.Magics.Add("a2.ini");      // 41
  Player.GetGoods("potion.ini");    // 82
  me.Life = 10;
  Posted();
  key(WvMsgCode::KeyDown, DIKey::S);
  EXPECT_EQ(me.command, NpcAction::Magic);
  // The key both selects the second art and casts it; before the key nothing had selected entry
  // 41.
  EXPECT_EQ(Player.Magic, 41);
  // A potion leaves the bars full.
  key(WvMsgCode::KeyDown, DIKey::Z);
  EXPECT_EQ(me.Life, 100);
  EXPECT_EQ(Player.Goods[82].count, 0);
  // X uses entry 83 through the bar whatever the cheat switch says.
  Player.GetGoods("potion.ini");
  // New goods land in 82, but X is tied to 83, so the potion has to be moved there first.
  Player.Goods.Swap(82, 83);
  me.Life = 10;
  key(WvMsgCode::KeyDown, DIKey::X);
  EXPECT_EQ(me.Life, 100);
  // The cheat's refill would bring Life to 100 as well. The used-up potion is what shows that the
  // bar handled the key.
  EXPECT_EQ(Player.Goods[83].count, 0);
  // A key the chat consumed arrives with code 0.
  Player.GetGoods("potion.ini");
  key(WvMsgCode::None, DIKey::Z);
  // The message still carries Z, but its code is None, so the potion must not be used.
  EXPECT_EQ(Player.Goods[82].count, 1);
}

// A mouse move looks at the cursor's point and at three points below it, 16 pixels apart, because
// a figure rises above the cell it stands on. The lowest character found wins, while neutrals,
// summons and the player's own character are skipped without ending the search.
TEST_F(PlayerInputTest, TheHoverTakesTheLowestOfFourProbes) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, int, int>> npcs;  // slot, kind, column, row
    int expected;
  };
  // Probes at (x, y), (x, y + 16), (x, y + 32), (x, y + 48) from the middle
  // of (12, 24) fall on rows 24, 25, 26 and 27.
  int column1, row1, column2, row2, column3, row3;
  int x, y;
  CellPoint(12, 24, x, y);
  x += 8;  // off the corners between the rows below
  // The map is asked for the cells because their columns need not be 12. They are worked out once,
  // before the loop, so each SetUp has to bring back the same view.
  Map.ScreenToCell(x, y + 16, column1, row1);
  Map.ScreenToCell(x, y + 32, column2, row2);
  Map.ScreenToCell(x, y + 48, column3, row3);
  const Case cases[] = {
      {"on the cursor's cell", {{5, 1, 12, 24}}, 5},
      {"the lower one wins", {{5, 1, 12, 24}, {6, 1, column2, row2}}, 6},
      {"the lowest probe", {{5, 1, 12, 24}, {6, 1, column3, row3}}, 6},
      {"below the probes", {{5, 1, 12, 24}, {6, 1, column3, row3 + 2}}, 5},
      {"a neutral is passed over", {{5, 1, 12, 24}, {6, NpcKind::Neutral, column1, row1}}, 5},
      {"a summon is passed over", {{6, NpcKind::Summoned, column1, row1}}, 0},
      {"the player's own character", {{100, NpcKind::Player, column1, row1}}, 0},
      {"nobody", {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Seats the player far from the probed cells, so that it takes part only in the row that moves
    // it there.
    PlaceMe(100, 30, 70);
    for (const auto& [s, kind, col, row] : c.npcs) {
      // Slot 100 is seated already. Its old cell is cleared first, then its position is changed
      // and the new cell filled, which keeps the character table and the map in agreement.
      if (s == 100) {
        Map.RemoveNpc(30, 70);
        Npc[100].MapX = col;
        Npc[100].MapY = row;
        Map.PlaceStandingNpc(col, row, 100);
      } else {
        Place(s, col, row, kind);
      }
    }
    // A slot that no row uses: an expected 0 then proves that the hover was cleared, not just
    // never set.
    Player.hoveredNpc = 77;
    Send(WvMsgCode::MouseMove, x, y);
    EXPECT_EQ(Player.hoveredNpc, c.expected) << c.what;
    // A spectator's hover stays as it was.
    Player.spectator = 1;
    Player.hoveredNpc = 77;
    Send(WvMsgCode::MouseMove, x, y);
    EXPECT_EQ(Player.hoveredNpc, 77) << c.what;
  }
}

TEST_F(PlayerInputTest, AnObjectIsHoveredWithinItsHeightWhenItHasAScript) {
  struct Case {
    const char* what;
    int probe;  // 0 on the cursor's cell, 1..3 the cells below
    int height;
    const char* script;
    int expected;
  };
  const Case cases[] = {
      {"on the cursor", 0, 0, "chest.txt", 3},
      {"one below, one cell high", 1, 1, "chest.txt", 3},
      {"two below, one cell high", 2, 1, "chest.txt", 0},
      {"three below, three cells high", 3, 3, "chest.txt", 3},
      {"no script", 0, 3, "", 0},
      {"the empty script", 0, 3, "Empty.TXT", 0},
  };
  int x, y;
  CellPoint(12, 24, x, y);
  x += 8;  // off the corners between the rows below
  for (const Case& c : cases) {
    SetUp();
    PlaceMe(100, 30, 70);
    int column, row;
    // Finds the cell that the chosen probe hits, for example y + 48 for probe 3, so the object
    // lies exactly under it.
    Map.ScreenToCell(x, y + 16 * c.probe, column, row);
    TObj& o = Obj[3];
    o.index = 3;
    o.Kind = ObjKind::PickUp;
    o.height = c.height;
    o.MapX = column;
    o.MapY = row;
    std::snprintf(o.ScriptFile, sizeof o.ScriptFile, "%s", c.script);
    Map.PlaceObject(column, row, 3);
    // Starts from a foreign value so that the rows expecting 0 show a cleared hover.
    Player.hoveredObj = 9;
    Send(WvMsgCode::MouseMove, x, y);
    EXPECT_EQ(Player.hoveredObj, c.expected) << c.what;
  }
}

// Walks the clock over the one-second wait with a death shortly before the tick counter wraps. The
// start is 256 ms before the wrap, so after 999 ms the counter reads 743 and after 1000 ms it
// reads 744. Only an unsigned difference to the time of death gives 999 and 1000 there; comparing
// the ticks directly would go wrong.
TEST_F(PlayerInputTest, ASpectatorIsRebornByAClickAtTheEarliestOneSecondAfterDeath) {
  testsupport::ScopedManualClock clock;
  clock->SetTick(0xFFFFFF00u);  // the death just before the tick wraps
  TNpc& me = PlaceMe(100, 10, 20);
  Player.GetGoods("none.ini");
  me.Life = 0;
  Player.spectator = 1;
  Player.deathTime = clock->TickCount();
  me.index = 0;  // the death's end frees the slot
  // Left on from before the death, to show that a release is still handled for a spectator.
  Player.dragWalk = 1;
  Send(WvMsgCode::LButtonUp, 5, 5);
  EXPECT_EQ(Player.dragWalk, 0) << "the release still ends the drag";
  clock->AdvanceMs(999);
  Click(12, 24);
  EXPECT_EQ(Player.spectator, 1);
  // The slot stays free until the rebirth; the reference me names the table entry and so remains
  // usable.
  EXPECT_EQ(me.index, 0);
  EXPECT_TRUE(Sent().empty());
  clock->AdvanceMs(1);
  Click(12, 24);
  EXPECT_EQ(Player.spectator, 0);
  EXPECT_EQ(me.index, 100);
  EXPECT_EQ(me.Life, me.LifeMax);
  EXPECT_EQ(Player.Goods.GetTotalCount(), 0) << "the rebirth empties the goods";
  const Calls sent = Sent();
  // Stops the test here if nothing was sent, as the next line reads the first call.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "SendRebornPos");
  EXPECT_EQ(me.command, kNone) << "the rebirth click walks nowhere";
}

// The origin is the view's top left corner in world pixels. Half a cell (32, 16) leads from the
// cell's corner to its middle, and half the view (320, 240) leads back from there to the corner.
TEST_F(PlayerInputTest, CentringPutsTheFollowedCharactersCellInTheMiddle) {
  // The expected origins allow for no limit at the map's border, so the map is large and both
  // cells lie well inside it.
  gamedata::MapSpec mapDesc;
  mapDesc.Resize(100, 200);
  ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(mapDesc)), 1);
  PlaceMe(100, 40, 100);
  Player.CenterView();
  int x, y;
  Map.CellToWorld(40, 100, x, y);
  // For example, a cell corner at world x 2560 would put the origin at 2272.
  EXPECT_EQ(Map.OriginX(), x + 32 - 320);
  EXPECT_EQ(Map.OriginY(), y + 16 - 240);
  Place(7, 30, 60);
  Player.CenterViewOn(7);
  Map.CellToWorld(30, 60, x, y);
  EXPECT_EQ(Map.OriginX(), x + 32 - 320);
  const int before = Map.OriginX();
  // Slots 0 and 500 name nobody to centre on, so the view must stay on character 7.
  Player.CenterViewOn(0);
  Player.CenterViewOn(500);
  EXPECT_EQ(Map.OriginX(), before);
  // Enter returns to the followed character, which is still the player although the view was last
  // centred on 7.
  Send(WvMsgCode::KeyDown, DIKey::Enter);
  Map.CellToWorld(40, 100, x, y);
  EXPECT_EQ(Map.OriginX(), x + 32 - 320);
}

}  // namespace
