// Objects over time: the frame clock, doors, pick-up items away and back,
// corpses fading out, on a manual clock, across the tick's wrap too.
#include <gtest/gtest.h>

#include <string>

#include "world/ObjFixture.h"

namespace objtest {
namespace {

// Moves objects through their states on a manual clock, where After advances the time and runs one
// update, so a test can stand on the exact millisecond of a change. A used item goes from the map
// to away, fades in and is on the map again; a corpse lies, fades out and frees its slot. Both
// paths are written once with the start tick as a parameter, so the same expectations run from an
// ordinary tick and from one shortly before the 32-bit wrap.
class ObjLifecycle : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    // Four frames in one direction, at the 50 ms interval WriteRes sets; the frame numbers in the
    // clock and door tests rest on this.
    WriteRes("res", 4);
    ObjRecord potion = At(2, 0, 0, "potion");
    potion.ScriptFile = "potion.txt";
    WriteTemplate("potion.ini", potion);
    ObjRecord corpse = At(2, 0, 0, "corpse");
    corpse.ScriptFile = "dead.txt";
    WriteTemplate("corpse.ini", corpse);
    ObjRecord remains = At(5, 0, 0, "remains");
    WriteTemplate("remains.ini", remains);
  }

  // One update after `ms` more milliseconds.
  void After(std::uint32_t ms) {
    clock_->AdvanceMs(ms);
    ObjSet.Update();
  }

  void UsedAwayAndBack(std::uint32_t startTick) {
    // Set before the object is added, so that the whole life of the object is counted from this
    // tick.
    clock_->SetTick(startTick);
    const int slot = ObjSet.Add(5, 5, 0, "potion.ini");
    ASSERT_EQ(slot, 1);
    TObj& o = Obj[slot];
    o.Use();
    ASSERT_EQ(o.state, ObjState::Away);
    // An item that is away gives up its cell, and takes it back as soon as it starts to fade in.
    EXPECT_EQ(Map.GetObject(5, 5), 0);
    After(15000);
    EXPECT_EQ(o.state, ObjState::Away);  // more than 15 s, not 15 s
    EXPECT_EQ(o.CanUse(), 0);
    After(1);
    ASSERT_EQ(o.state, ObjState::FadingIn);
    EXPECT_EQ(o.fadeLevel, 0);
    EXPECT_EQ(Map.GetObject(5, 5), slot);
    // The update that started the fade left the level at 0 and each further one adds 1, so the
    // 31st reaches full level and puts the item back on the map.
    for (int frame = 1; frame <= 31; ++frame) {
      EXPECT_EQ(o.CanUse(), 0) << frame;  // not for the local player yet
      EXPECT_TRUE(o.Grantable()) << frame;  // but the host may grant it
      After(33);
      EXPECT_EQ(o.fadeLevel, frame);
      EXPECT_STREQ(o.ScriptFile, "potion.txt");
      EXPECT_EQ(o.state, frame < 31 ? ObjState::FadingIn : ObjState::OnMap) << frame;
    }
    EXPECT_EQ(o.CanUse(), 1);
  }

  void CorpseFadesAndGoes(std::uint32_t startTick) {
    clock_->SetTick(startTick);
    const int slot = ObjSet.Add(6, 6, 0, "corpse.ini");
    ASSERT_EQ(slot, 1);
    TObj& o = Obj[slot];
    o.RemoveAfter(4000);
    EXPECT_EQ(o.state, ObjState::Taken);
    EXPECT_EQ(o.fadeLevel, 31);
    // Both the current and the saved script name are emptied, so the object keeps no copy of
    // "dead.txt".
    EXPECT_STREQ(o.ScriptFile, "");
    EXPECT_STREQ(o.savedScript, "");
    After(4000);
    EXPECT_EQ(o.state, ObjState::Taken);
    EXPECT_EQ(o.CanUse(), 0);
    After(1);
    ASSERT_EQ(o.state, ObjState::FadingOut);
    // Fading starts from level 31 and loses 1 per update: 30 updates leave level 1 with the slot
    // still taken, and the 31st frees it.
    for (int frame = 1; frame <= 30; ++frame) {
      After(33);
      ASSERT_TRUE(o.Taken()) << frame;
      EXPECT_EQ(o.fadeLevel, 31 - frame);
    }
    After(33);
    EXPECT_FALSE(o.Taken());
    EXPECT_EQ(Map.GetFlags(6, 6), 0);
    EXPECT_EQ(ObjSet.Count(), 0);
  }
};

TEST_F(ObjLifecycle, AUsedItemIsAwayFifteenSecondsAndFadesInOver31Frames) { UsedAwayAndBack(100000); }

// The tick wraps 7001 ms after the start, inside the 15 seconds away.
TEST_F(ObjLifecycle, AUsedItemComesBackAcrossTheTicksWrap) { UsedAwayAndBack(0xFFFFFFFFu - 7000); }

TEST_F(ObjLifecycle, ACorpseLiesFourSecondsThenFadesOutOver31Frames) { CorpseFadesAndGoes(100000); }

// Here the wrap comes 2001 ms after the start, while the corpse still lies there.
TEST_F(ObjLifecycle, ACorpseFadesAcrossTheTicksWrap) { CorpseFadesAndGoes(0xFFFFFFFFu - 2000); }

TEST_F(ObjLifecycle, RemainsOfAnotherKindStay) {
  const int slot = ObjSet.Add(6, 6, 0, "remains.ini");
  Obj[slot].RemoveAfter(4000);
  // 300 updates of 100 ms make 30 seconds, far beyond the 4000 ms asked for, yet an object of kind
  // 5 stays.
  Frames(300, 100);
  EXPECT_TRUE(Obj[slot].Taken());
  EXPECT_EQ(Map.GetObject(6, 6), slot);
}

TEST_F(ObjLifecycle, AFreedSlotStartsAfreshWhenTakenAgain) {
  CorpseFadesAndGoes(100000);
  const int slot = ObjSet.Add(7, 7, 0, "potion.ini");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(Obj[slot].state, ObjState::OnMap);
  EXPECT_EQ(Obj[slot].fadeLevel, 31);
  // More updates than the 31 of a fade, so a fade left over from the corpse would have freed the
  // slot by now.
  Frames(40);
  EXPECT_TRUE(Obj[slot].Taken());
  EXPECT_EQ(Obj[slot].CanUse(), 1);
}

TEST_F(ObjLifecycle, TheFrameClockRunsByKindAndState) {
  struct Case {
    int kind;
    int state;
    bool animates;
  };
  const Case cases[] = {{0, 0, true},  {6, 0, true},  {2, 0, true},  {2, ObjState::Away, false},
                        {1, 0, false}, {3, 0, false}, {4, 0, false}, {5, 0, false}};
  for (const Case& c : cases) {
    ObjSet.Clear();
    LoadRecords({At(c.kind, 5, 5)});
    TObj& o = Obj[1];
    if (c.state == ObjState::Away) o.TakeAway(kObjAwayMs);
    After(50);
    EXPECT_EQ(o.res.frame, 0) << "kind " << c.kind << ": not before more than the interval";
    After(1);
    EXPECT_EQ(o.res.frame, c.animates ? 1 : 0) << "kind " << c.kind;
    // Three more steps, each just over the interval, take an animated object from frame 1 through
    // 2 and 3 back to 0.
    for (int i = 0; i < 3; ++i) After(51);
    EXPECT_EQ(o.res.frame, 0) << "kind " << c.kind << ": four frames, then round again";
  }
}

TEST_F(ObjLifecycle, ADoorOpensToItsLastFrameAndClosesToItsFirst) {
  LoadRecords({At(1, 5, 5, "door")});
  TObj& door = Obj[1];
  // The door has no script file and still opens.
  door.Use();
  std::string frames;
  for (int i = 0; i < 6; ++i) {
    After(51);
    frames += std::to_string(door.res.frame);
  }
  EXPECT_EQ(frames, "123333");
  EXPECT_EQ(door.doorMotion, 0);
  door.Use();
  frames.clear();
  for (int i = 0; i < 6; ++i) {
    After(51);
    frames += std::to_string(door.res.frame);
  }
  EXPECT_EQ(frames, "210000");
  // Used again while opening, it turns back.
  door.Use();
  After(51);
  door.Use();
  // One step had brought the door to frame 1; motion 2 closes it, so it goes back to 0 without
  // reaching frame 3 first.
  EXPECT_EQ(door.doorMotion, 2);
  After(51);
  After(51);
  EXPECT_EQ(door.res.frame, 0);
  EXPECT_EQ(door.doorMotion, 0);
}

}  // namespace
}  // namespace objtest
