// The ping exchange on a settable clock: frames of 33 ms, the host's pings
// answered or not, the host heard or not.
#include "net/NetGameFixture.h"

namespace nettest {
namespace {

constexpr std::uint32_t kFrameMs = 33;
const Bytes kPing = B(4).u32(0, 2500);

class Pings : public NetGameTest {
 protected:
  // One host frame; the client in slot 1 answers each ping to it while
  // `answering` and reports the tick of its last answer.
  void HostFrame(bool answering, std::uint32_t& lastAnswer) {
    clock_->AdvanceMs(kFrameMs);
    Frame();
    for (const SentMessage& m : TakeSent()) {
      if (m.Type() != 2500) continue;
      // Other in slot 2 answers every ping.
      if (m.receiver == kOther) Arrive(kPing, kOther);
      if (m.receiver != kLocal || !answering) continue;
      Arrive(kPing, kLocal);
      lastAnswer = plat::GetTickCount();
    }
  }
};

TEST_F(Pings, AnAnsweringClientIsNeverKicked) {
  MakeHost();
  std::uint32_t last = 0;
  for (int frame = 0; frame < 30 * 60; ++frame) HostFrame(true, last);
  EXPECT_TRUE(session.destroyed.empty());
  EXPECT_EQ(set.FindSlot(kLocal), 1);
  EXPECT_GT(last, 59000u);
}

TEST_F(Pings, ASilentClientIsKickedAtTheEndOfTheFirstShortWindow) {
  struct Case {
    std::uint32_t start;  // the tick the game starts at
    int answeredFrames;   // frames during which the client answers
  };
  // Silence at various points of a window, and windows across the u32 wrap.
  const Case cases[] = {{1000, 0}, {1000, 100}, {1000, 160}, {1000, 300}, {0xFFFFF000u, 120}, {0xFFFFFF00u, 10}};
  for (const Case& c : cases) {
    SetUp();
    clock_->SetTick(c.start);
    MakeHost();
    std::uint32_t last = c.start;
    std::uint32_t kickedAt = 0;
    for (int frame = 0; frame < 30 * 30 && !kickedAt; ++frame) {
      HostFrame(frame < c.answeredFrames, last);
      if (!session.destroyed.empty()) kickedAt = plat::GetTickCount();
    }
    ASSERT_EQ(session.destroyed, std::vector<std::uint32_t>{kLocal}) << c.start << " " << c.answeredFrames;
    EXPECT_LE(kickedAt - last, 10000u + kFrameMs) << c.start << " " << c.answeredFrames;
    EXPECT_GT(kickedAt - last, 0u);
    EXPECT_EQ(set.FindSlot(kLocal), -1);
    EXPECT_EQ(set.FindSlot(kOther), 2) << "the answering one stays";
  }
}

// Five answers in a window keep a client, four do not; five pings heard in
// a window keep the host, four do not.
TEST_F(Pings, TheKickIsAtFiveAnswersAWindow) {
  for (const int answers : {4, 5}) {
    SetUp();
    MakeHost();
    std::uint32_t windowStart = plat::GetTickCount();
    int answered = 0;
    bool kicked = false;
    for (int frame = 0; frame < 30 * 21 && !kicked; ++frame) {
      clock_->AdvanceMs(kFrameMs);
      // The window restarts after 5 s (at the frame that finds it over).
      if (plat::GetTickCount() - windowStart > 5000) {
        windowStart = plat::GetTickCount();
        answered = 0;
      }
      Frame();
      kicked = !session.destroyed.empty();
      for (const SentMessage& m : TakeSent()) {
        if (m.Type() != 2500) continue;
        if (m.receiver == kOther) Arrive(kPing, kOther);
        if (m.receiver == kLocal && answered < answers) {
          Arrive(kPing, kLocal);
          ++answered;
        }
      }
    }
    EXPECT_EQ(kicked, answers == 4) << answers;
    if (kicked) {
      EXPECT_EQ(session.destroyed, std::vector<std::uint32_t>{kLocal});
      EXPECT_LE(plat::GetTickCount(), 1000u + 5000u + 2 * kFrameMs);
    }
  }
  for (const int heard : {4, 5}) {
    SetUp();
    MakeClient();
    std::uint32_t windowStart = plat::GetTickCount();
    int pinged = 0;
    for (int frame = 0; frame < 30 * 21 && World().states.empty(); ++frame) {
      clock_->AdvanceMs(kFrameMs);
      if (plat::GetTickCount() - windowStart > 5000) {
        windowStart = plat::GetTickCount();
        pinged = 0;
      }
      if (frame % 16 == 0 && pinged < heard) {
        Arrive(kPing, kHost);
        ++pinged;
      }
      Frame();
    }
    EXPECT_EQ(World().states.empty(), heard == 5) << heard;
  }
}

TEST_F(Pings, TheHostPingsAboutNineTimesAWindow) {
  MakeHost();
  std::vector<std::uint32_t> at;
  for (int frame = 0; frame < 30 * 50; ++frame) {
    clock_->AdvanceMs(kFrameMs);
    Frame();
    for (const SentMessage& m : TakeSent()) {
      EXPECT_NE(m.receiver, kHost) << "never to itself";
      EXPECT_EQ(m.flags, plat::kNetSendGuaranteed);
      if (m.receiver == kOther) Arrive(kPing, kOther);
      if (m.receiver != kLocal) continue;
      Arrive(kPing, kLocal);
      at.push_back(plat::GetTickCount());
    }
  }
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GT(at[i] - at[i - 1], 500u);
    // A window restart counts as a ping sent: at most one gap of about 800 ms.
    EXPECT_LT(at[i] - at[i - 1], 850u);
  }
  EXPECT_GE(at.size(), 85u);
  EXPECT_LE(at.size(), 100u);
}

TEST_F(Pings, AClientLeavesWhenTheHostFallsSilent) {
  struct Case {
    std::uint32_t start;
    int heardFrames;
  };
  const Case cases[] = {{1000, 0}, {1000, 200}, {0xFFFFF800u, 100}};
  for (const Case& c : cases) {
    SetUp();
    clock_->SetTick(c.start);
    MakeClient();
    std::uint32_t lastHeard = c.start;
    std::uint32_t leftAt = 0;
    for (int frame = 0; frame < 30 * 30 && !leftAt; ++frame) {
      clock_->AdvanceMs(kFrameMs);
      // The host pings about every 16 frames.
      if (frame < c.heardFrames && frame % 16 == 0) {
        Arrive(kPing, kHost);
        lastHeard = plat::GetTickCount();
      }
      Frame();
      if (!World().states.empty()) leftAt = plat::GetTickCount();
    }
    ASSERT_EQ(World().states, std::vector<int>{10}) << c.start << " " << c.heardFrames;
    EXPECT_LE(leftAt - lastHeard, 10000u + kFrameMs);
    EXPECT_FALSE(set.IsJoined());
    // The score as this machine counted it, as when the session tells of
    // the host's departure first: every machine's end screen agrees.
    EXPECT_EQ(World().results[0], "Host 已杀死了0个敌人"_gb) << c.start;
    EXPECT_EQ(World().results[1], "Me 已杀死了0个敌人"_gb) << c.start;
    EXPECT_EQ(World().results[2], "Other 已杀死了0个敌人"_gb) << c.start;
    EXPECT_EQ(World().winner, 1) << c.start;
  }
  // With the host's score in, its score stands.
  SetUp();
  MakeClient();
  set.Player(1).kills = 4;
  Arrive(B(296).u32(0, 2800).u32(4, 0).text(8, "Other").u32(264, 9), kHost);
  for (int frame = 0; frame < 30 * 12 && World().states.empty(); ++frame) {
    clock_->AdvanceMs(kFrameMs);
    Frame();
  }
  ASSERT_EQ(World().states, std::vector<int>{10});
  EXPECT_EQ(World().results, (std::map<int, std::string>{{0, "Other 已杀死了9个敌人"_gb}}));
  EXPECT_EQ(World().winner, 0);
  // Heard all along: never.
  SetUp();
  MakeClient();
  for (int frame = 0; frame < 30 * 60; ++frame) {
    clock_->AdvanceMs(kFrameMs);
    if (frame % 16 == 0) Arrive(kPing, kHost);
    Frame();
  }
  EXPECT_TRUE(World().states.empty());
  EXPECT_TRUE(set.IsJoined());
}

}  // namespace
}  // namespace nettest
