// How a host answers discovery queries (netwire::AnswerBudget): a proof
// that only the address and port it was given to can give back; proven
// listers answered at their own pace whatever else asks; first contacts
// from a fair, small share, an address answered that never proves itself
// held back, and an announcement for the rest. A simulated network, a
// millisecond at a time: listers that hear what is sent to them (and the
// announcements), forged sources that hear nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "platform/common/NetWire.h"

namespace {

using plat::netwire::AnswerBudget;
using Verdict = AnswerBudget::Verdict;

std::uint32_t Address(const char* text) { return inet_addr(text); }
std::uint32_t Host(std::uint32_t hostOrder) { return htonl(hostOrder); }

// A list of the game: asks every 500 ms from its own socket, with the
// proof the host's last answer gave it.
struct Lister {
  std::uint32_t address;
  std::uint16_t port;
  std::uint32_t start;  // when it opens its list
  std::uint32_t proof = 0;
  std::uint32_t next = 0;
  int answers = 0;
  // Once it had its first answer: its queries, and those by which it had
  // heard an answer since its query before.
  int asked = 0, heard = 0;
  int answersAtLastQuery = 0;
  long sight = -1;   // ms from its start until it first heard the session
  long proven = -1;  // ... and until its first answer (its proof)
  bool Started(std::uint32_t now) const { return now >= start; }
};

// What a flood sends each millisecond.
struct Flood {
  const char* what;
  int perMs;           // queries a millisecond
  int freshPercent;    // the share from sources never seen
  bool replay;         // it also gives back the first lister's proof, heard on the wire
};

struct Wire {
  AnswerBudget budget;
  std::vector<Lister> listers;
  std::uint32_t now = 50000;
  std::vector<AnswerBudget::Source> picks;
  // Unicast answers to sources nobody owns: when, and how many to each address.
  std::deque<std::uint32_t> lost;
  std::map<std::uint32_t, int> lostTo;
  std::size_t mostLostIn3s = 0;

  Lister* Owner(std::uint32_t address, std::uint16_t port) {
    for (Lister& l : listers)
      if (l.address == address && l.port == port && l.Started(now)) return &l;
    return nullptr;
  }
  // An answer goes to address:port: the lister there hears it, with its
  // proof; one to an address nobody owns waits in the kernel a while.
  void Deliver(std::uint32_t address, std::uint16_t port) {
    if (Lister* l = Owner(address, port)) {
      l->proof = budget.Proof(address, port, now);
      if (l->proven < 0) l->proven = static_cast<long>(now - l->start);
      if (l->sight < 0) l->sight = static_cast<long>(now - l->start);
      ++l->answers;
      return;
    }
    for (const Lister& l : listers)
      if (l.address == address && l.Started(now)) return;
    lost.push_back(now);
    ++lostTo[address];
  }
  void Ask(std::uint32_t address, std::uint16_t port, std::uint32_t proof) {
    const std::uint32_t proofs[1] = {proof};
    if (budget.Judge(address, port, proofs, proof ? 1 : 0, false, now) == Verdict::Answer) Deliver(address, port);
  }
  // The slot's end, as the host's pump sees it before what comes next.
  void EndSlot() {
    bool announce = false;
    if (budget.EndSlot(now, picks, announce)) {
      for (const auto& p : picks) Deliver(p.address, p.port);
      if (announce)
        for (Lister& l : listers)
          if (l.Started(now) && l.sight < 0) l.sight = static_cast<long>(now - l.start);
    }
    while (!lost.empty() && now - lost.front() >= 3000) lost.pop_front();
    mostLostIn3s = std::max(mostLostIn3s, lost.size());
  }
  // The lists' queries (after the flood's of the same millisecond).
  void Listers() {
    for (Lister& l : listers) {
      if (!l.Started(now) || now < l.next) continue;
      l.next = now + 500;
      const bool proven = l.proven >= 0;
      const int before = l.answersAtLastQuery;
      Ask(l.address, l.port, l.proof);
      if (proven) {
        ++l.asked;
        l.heard += l.answers > before;
      }
      l.answersAtLastQuery = l.answers;
    }
  }
};

// 151 addresses of the subnet x 8 fixed ports, each source again as the
// others have had their turn, mixed with sources never seen; beside them
// a list that has shown the session since before the flood, eight game
// instances of one machine that open their lists in it, and a new friend
// who opens his two seconds into it. Every query of the sitting list is
// answered; the new friend hears the session within a slot; every
// instance and the friend are answered in time (their proof), and then on
// every query; what goes to addresses nobody owns stays small (at most 16
// a second, each address a few times in half a minute), and so do the
// budget's tables.
TEST(NetAnswer, AQueryFloodKeepsNoListerUnansweredAndANewFriendHearsTheSessionAtOnce) {
  const Flood floods[] = {
      {"repeating, 20,000 a second", 20, 0, false},
      {"repeating, 36,000 a second", 36, 0, false},
      {"never seen, 36,000 a second", 36, 100, false},
      {"a fifth never seen, 36,000 a second", 36, 20, false},
      {"repeating, and the sitting list's proof given back from its source and others", 20, 0, true},
  };
  for (const Flood& f : floods) {
    SCOPED_TRACE(f.what);
    Wire run;
    const std::uint32_t floodStart = run.now + 2000;
    run.listers.push_back(Lister{Address("10.78.0.2"), htons(41000), run.now});
    for (int i = 0; i < 8; ++i)
      run.listers.push_back(Lister{Address("10.78.0.3"), htons(static_cast<std::uint16_t>(42000 + i)),
                                   floodStart + 1000 + 50 * static_cast<std::uint32_t>(i)});
    run.listers.push_back(Lister{Address("10.78.0.4"), htons(43000), floodStart + 2137});
    std::mt19937 rng(11);
    std::vector<AnswerBudget::Source> repeating;
    for (std::uint32_t a = 100; a <= 250; ++a)
      for (int p = 0; p < 8; ++p)
        repeating.push_back({Host(0x0A4E0000u + a), htons(static_cast<std::uint16_t>(50000 + 7 * p))});
    std::shuffle(repeating.begin(), repeating.end(), rng);
    std::size_t turn = 0;
    for (int ms = 0; ms < 40000; ++ms, ++run.now) {
      run.EndSlot();
      if (run.now >= floodStart) {
        for (int i = 0; i < f.perMs; ++i) {
          AnswerBudget::Source from;
          if (static_cast<int>(rng() % 100) < f.freshPercent) {
            from = {Host(0x0A4E0000u + 100 + rng() % 151), static_cast<std::uint16_t>(1024 + rng() % 60000)};
          } else {
            from = repeating[turn++ % repeating.size()];
          }
          run.Ask(from.address, from.port, 0);
        }
        if (f.replay && run.listers[0].proof) {
          // Its very source, and its address from other ports.
          run.Ask(run.listers[0].address, run.listers[0].port, run.listers[0].proof);
          run.Ask(run.listers[0].address, static_cast<std::uint16_t>(rng()), run.listers[0].proof);
        }
      }
      run.Listers();
    }
    const Lister& sitting = run.listers[0];
    const Lister& friend_ = run.listers.back();
    int mostToOne = 0;
    for (const auto& [address, n] : run.lostTo) mostToOne = std::max(mostToOne, n);
    long slowestInstance = 0;
    for (int i = 1; i <= 8; ++i) slowestInstance = std::max(slowestInstance, run.listers[static_cast<std::size_t>(i)].proven);
    std::printf("[ answers  ] %s: the sitting list heard an answer by %d of %d queries; a new friend heard the "
                "session after %ld ms, its first answer after %ld ms; the last of 8 instances of one machine had its "
                "first after %ld ms; %zu answers at most to nobody in 3 s, %d at most to one address\n",
                f.what, sitting.heard, sitting.asked, friend_.sight, friend_.proven, slowestInstance,
                run.mostLostIn3s, mostToOne);
    // Every query of every list once it had its first answer.
    for (const Lister& l : run.listers) {
      EXPECT_GE(l.proven, 0) << l.port;
      EXPECT_EQ(l.heard, l.asked) << l.port;
    }
    EXPECT_GE(sitting.asked, 70);
    EXPECT_GE(friend_.sight, 0);
    EXPECT_LE(friend_.sight, static_cast<long>(AnswerBudget::kSlotMs));
    EXPECT_LE(run.mostLostIn3s, 3 * 2 * AnswerBudget::kPicks + AnswerBudget::kPicks);
    EXPECT_LE(mostToOne, 4);
    // Its tables stay of a fixed size, whatever asks.
    EXPECT_LE(run.budget.Bytes(), 80u * 1024);
  }
}

// A proof is good for the address and the port it was given to, for 16 s
// at least and 32 s at most; this machine's own loopback needs none.
TEST(NetAnswer, AProofProvesOnlyItsOwnSourceForHalfAMinute) {
  AnswerBudget budget;
  const std::uint32_t a = Address("10.78.0.2"), b = Address("10.78.0.3"), now = 100000;
  const std::uint16_t port = htons(41000);
  const std::uint32_t proof = budget.Proof(a, port, now);
  EXPECT_NE(proof, 0u);
  struct Case {
    const char* what;
    std::uint32_t address;
    std::uint16_t port;
    std::uint32_t proof;
    std::uint32_t at;
    bool proven;
  } cases[] = {
      {"its own source", a, port, proof, now, true},
      {"16 s later", a, port, proof, now + 16000, true},
      {"33 s later", a, port, proof, now + 33000, false},
      {"another port of its address", a, htons(41001), proof, now, false},
      {"another address", b, port, proof, now, false},
      {"another proof", a, port, proof + 1, now, false},
      {"none", a, port, 0, now, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerBudget fresh = budget;  // the same key, nothing heard yet
    // Another's first contact takes the slot's first answer.
    EXPECT_EQ(fresh.Judge(Address("10.78.0.200"), port, nullptr, 0, false, c.at), Verdict::Answer);
    const std::uint32_t proofs[] = {0x1234u, c.proof};
    EXPECT_EQ(fresh.Judge(c.address, c.port, proofs, c.proof ? 2 : 1, false, c.at) == Verdict::Answer, c.proven);
  }
  AnswerBudget local;
  EXPECT_EQ(local.Judge(Address("127.0.0.1"), port, nullptr, 0, true, now), Verdict::Answer);
  EXPECT_EQ(local.Judge(Address("127.0.0.1"), htons(41001), nullptr, 0, true, now), Verdict::Answer);
}

// A proven source asking without end is answered five times a second; an
// address's sources together 32 a second (eight game instances on one
// machine at four a second each).
TEST(NetAnswer, AProvenSourceAndAddressKeepToTheirPace) {
  AnswerBudget budget;
  std::uint32_t now = 20000;
  auto ask = [&](std::uint32_t address, std::uint16_t port) {
    const std::uint32_t proof = budget.Proof(address, port, now);
    return budget.Judge(address, port, &proof, 1, false, now) == Verdict::Answer;
  };
  int one = 0;
  for (int ms = 0; ms < 2000; ++ms, ++now) one += ask(Address("10.78.0.9"), 5);
  EXPECT_EQ(one, 2000 / static_cast<int>(AnswerBudget::kSourceMs));
  int all = 0;
  for (int ms = 0; ms < 2000; ++ms, ++now)
    for (std::uint16_t port = 100; port < 164; ++port) all += ask(Address("10.78.0.10"), port);
  EXPECT_LE(all, static_cast<int>(3 * AnswerBudget::kPerAddress));
  EXPECT_GE(all, static_cast<int>(2 * AnswerBudget::kPerAddress));
}

}  // namespace
