// A player the host announces and who leaves at once (a churner, a game
// that broke as it joined): on a client its departure may come before the
// announcement is applied. It then waits for the seat like the player's own
// messages, so that the seat is freed and no figure of a player who is gone
// stays in the game.
#include <string>
#include <vector>

#include "net/NetGameFixture.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

class SeatAnnounced : public NetGameTest {};

TEST_F(SeatAnnounced, APlayerGoneBeforeItsSeatIsTakenLeavesNoFigureBehind) {
  MakeClient();
  // The host's 1002 and the session's 5 for the same player, before a frame.
  Arrive(B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 1), kHost);
  Arrive(B(12).u32(0, 5).u32(8, kFourth), 0);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(set.FindSlot(kFourth), -1);
  EXPECT_FALSE(set.Player(3).Occupied());
  EXPECT_EQ(TakeCalls(), (Calls{"figure 103 3", "place 103 7 8", Chat("red", 1, "Fourth 进入了游戏"_gb),
                                Chat("red", 1, "Fourth  离开了游戏"_gb), "free 103"}));
  // Another seated player's departure meanwhile is its own, at once.
  Arrive(B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 1), kHost);
  Arrive(B(12).u32(0, 5).u32(8, kOther), 0);
  Frame();
  EXPECT_EQ(set.FindSlot(kOther), -1);
  Frame();
  EXPECT_EQ(set.FindSlot(kFourth), 3);
}

}  // namespace
}  // namespace nettest
