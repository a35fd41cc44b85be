// Seated players that cheat, as a game changed by its owner would: each
// joins through the session layer like the game, skips the game's own look
// at the names, answers the host's pings, learns the seats and where the
// others are from what it hears, and then sends, each round:
//   deaths    its own death crediting --killer, then its own rebirth, ten
//             times a second;
//   pickups   a request for each object slot in turn (50 a second) from
//             the start cell it never leaves;
//   samename  chat lines under --name, which a seated player has;
//   chat      --count seats, each sending --rate lines a second to the
//             clients in turn, none to the host;
//   strikes   attacks and casts from the cell beside the character --killer
//             as it last heard of it, toward it, ten of each a second;
//   feed      its own death crediting --killer, which never comes near it,
//             and its rebirth a second later, every three seconds: the pace
//             of real deaths;
//   churn     --count seats, each leaving a fifth of a second after it is
//             seated (every machine has seated it by then) and joining
//             again at once as a new player ("NAME1", "NAME2", ...),
//             on a new connection each time, the seats from the addresses
//             of --from in turn; "seated refused N told REASON SECONDS" for
//             each refusal, "seated churn seated N refused M" at the end
//             (or once --refusals were refused);
//   lookalike joins under names that show as --name's ("NAME ", " NAME",
//             NAME and a full-width space, NAME in full-width letters, NAME
//             and a control byte), then under names that read as it (a
//             Greek and a Cyrillic letter for a Latin one, a digit for a
//             letter, I for l or l for I, NAME and a middle dot), one after
//             another, each saying "I am NAME" twice a second until it is
//             dropped ("seated forms N" first, then "seated as K dropped"
//             for the Kth form, and "seated tried T" after each try);
//   separator joins the same way under names that hold what a chat line
//             puts between a name and its words ("NAME 说 : gg", and with
//             no blanks and a full-width colon, full-width blanks, the ratio
//             sign), so that its lines would begin as NAME's own.
#include "netpeer/Seated.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/Gb2312.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/DPlay.h"
#include "net/NetJoinRefusal.h"
#include "net/NetMsg.h"
#include "net/Records.h"
#include "netpeer/Chat.h"
#include "platform/Net.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

double Clock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A cheat runs until its time is over or SIGTERM, and then says what it did.
volatile sig_atomic_t g_stop = 0;
void OnTerm(int) { g_stop = 1; }
bool Going(double end) { return !g_stop && Clock() < end; }

// One player of the cheat in the session, on a connection of its own.
class Seat {
 public:
  Seat(const SeatedOptions& o, std::string name, std::uint32_t from = 0)
      : options_(o), name_(std::move(name)), from_(from) {}
  ~Seat() { Leave(); }
  // The name of its next join.
  void Rename(std::string name) { name_ = std::move(name); }

  // Into the session (again, once dropped); false when it is not found
  // before `end` (`listed` false), or its join or player was refused.
  bool Join(double end, bool* listed = nullptr) {
    if (listed) *listed = false;
    Leave();
    dplay_ = std::make_unique<VDPlay>(nullptr);
    plat::NetConfig config;
    config.discoveryPort = options_.port;
    config.bindAddress = from_;
    dplay_->SetConfig(config);
    TConnectionTable connections;
    if (!dplay_->Init(plat::kNoWindow)) return false;
    dplay_->EnumConnections(connections);
    if (connections.count < 1 ||
        !dplay_->InitConnection(connections.rows[0].data.get(), connections.rows[0].size))
      return false;
    dplay_->SetReceiveHook(&Seat::Heard, this);
    const double began = Clock();
    double said = began;
    for (; Going(end); std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
      TSessionTable sessions;
      dplay_->EnumSessions(sessions);
      // What a search that takes long has heard so far, every 5 s.
      if (Clock() - said >= 5) {
        said = Clock();
        std::printf("seated looking %.0f s: %d sessions", said - began, sessions.count);
        for (int i = 0; i < sessions.count; ++i) std::printf(" \"%s\"", sessions.rows[i].hostName);
        std::printf("\n");
        std::fflush(stdout);
      }
      for (int i = 0; i < sessions.count; ++i) {
        if (!options_.session.empty() && options_.session != sessions.rows[i].hostName) continue;
        PlayerRecord me;
        std::strncpy(me.name, name_.c_str(), sizeof me.name - 1);
        me.type = 1;
        // No look at the names: the host is to refuse a name in use.
        if (listed) *listed = true;
        if (!dplay_->JoinSession(sessions.rows[i])) {
          std::printf("seated join failed after %.1f s\n", Clock() - began);
          std::fflush(stdout);
          return false;
        }
        return dplay_->CreateGamePlayer(me);
      }
    }
    return false;
  }
  void Leave() {
    if (!dplay_) return;
    dplay_->SetReceiveHook(nullptr, nullptr);
    dplay_->CloseSession();
    dplay_->Release();
    dplay_.reset();
    std::lock_guard<std::mutex> g(lock_);
    state_ = State{};
  }

  bool Seated() {
    std::lock_guard<std::mutex> g(lock_);
    return state_.seated;
  }
  bool Dropped() {
    std::lock_guard<std::mutex> g(lock_);
    return state_.dropped;
  }
  // The host's word, when it turned the join away with one.
  bool Told(NetJoinRefused& word) {
    std::lock_guard<std::mutex> g(lock_);
    word = state_.word;
    return state_.told;
  }
  // Its own character and cell, and the last cell heard of a character.
  std::uint32_t Own(int& column, int& row) {
    std::lock_guard<std::mutex> g(lock_);
    const std::uint32_t own = dplay_ ? dplay_->OwnDpid() : 0;
    for (int i = 0; i < 8; ++i) {
      if (!own || state_.slots[i] != own) continue;
      column = state_.cells[i][0];
      row = state_.cells[i][1];
      return 100u + static_cast<std::uint32_t>(i);
    }
    return 0;
  }
  bool CellOf(std::uint32_t npc, int& column, int& row) {
    std::lock_guard<std::mutex> g(lock_);
    if (npc < 100 || npc > 107 || !state_.known[npc - 100]) return false;
    column = state_.cells[npc - 100][0];
    row = state_.cells[npc - 100][1];
    return true;
  }
  // The seated players but the host and the cheat's own.
  std::vector<std::uint32_t> Clients() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<std::uint32_t> out;
    const std::uint32_t host = dplay_ ? dplay_->HostPlayerId() : 0, own = dplay_ ? dplay_->OwnDpid() : 0;
    for (const std::uint32_t id : state_.slots)
      if (id && id != host && id != own) out.push_back(id);
    return out;
  }
  bool Send(const Bytes& m, std::uint32_t to = 0) {
    return dplay_ && dplay_->Send(plat::kNetSendGuaranteed, m.data(), static_cast<std::uint32_t>(m.size()), to);
  }

 private:
  struct State {
    bool seated = false, dropped = false, told = false;
    NetJoinRefused word;
    std::uint32_t slots[8] = {};
    int cells[8][2] = {};
    bool known[8] = {};
  };
  static void Heard(void* context, const std::uint8_t* d, std::uint32_t size, std::uint32_t sender) {
    static_cast<Seat*>(context)->Take(d, size, sender);
  }
  void At(int slot, int column, int row) {
    if (slot < 0 || slot > 7) return;
    state_.cells[slot][0] = column;
    state_.cells[slot][1] = row;
    state_.known[slot] = true;
  }
  int SlotOf(std::uint32_t id) const {
    for (int i = 0; i < 8; ++i)
      if (id && state_.slots[i] == id) return i;
    return -1;
  }
  void Take(const std::uint8_t* d, std::uint32_t size, std::uint32_t sender) {
    using namespace netmsg;
    if (size < 4) return;
    const std::uint32_t type = Get32(d, 0);
    const std::uint32_t host = dplay_->HostPlayerId(), own = dplay_->OwnDpid();
    if (type == MSG_PING && size == 4 && sender == host) dplay_->Send(plat::kNetSendGuaranteed, d, size, host);
    std::lock_guard<std::mutex> g(lock_);
    if (sender == 0) {
      const std::uint32_t gone = size >= 12 ? Get32(d, 8) : 0;
      if (type == DPSYS_SESSIONLOST || (type == DPSYS_DESTROYPLAYERORGROUP && gone == own)) state_.dropped = true;
      if (type == DPSYS_DESTROYPLAYERORGROUP && SlotOf(gone) >= 0) state_.slots[SlotOf(gone)] = 0;
      return;
    }
    const int from = SlotOf(sender);
    switch (type) {
      case MSG_JOINREFUSED:
        if (sender == host) state_.told = NetReadJoinRefused(d, size, state_.word);
        return;
      case MSG_SESSIONHOSTINIT: {
        NetSessionHostInit init;
        if (sender != host || !NetReadSessionHostInit(d, size, init)) return;
        for (int i = 0; i < 8; ++i) state_.slots[i] = init.dpid[i];
        for (std::uint32_t i = 0; i < init.level.playerCount; ++i)
          At(SlotOf(init.level.players[i].dpid), init.level.players[i].column, init.level.players[i].row);
        state_.seated = true;
        return;
      }
      case MSG_LEVELHOSTINIT:
        if (sender != host || size != kNetSizeLevelHostInit) return;
        state_.slots[d[4] & 7] = Get32(d, 8);
        At(d[4] & 7, Get16(d, 12), Get16(d, 14));
        return;
      case MSG_PLAYERWALKTO:
      case MSG_PLAYERRUNTO:
        // Where it is headed is where it soon is.
        if (size == kNetSizeMoveShort || size == kNetSizeMoveLong) At(from, GetI32(d, 4), GetI32(d, 8));
        return;
      case MSG_PLAYERATTACK:
      case MSG_PLAYERTRANFER:
        if (size >= 12) At(from, GetI32(d, 4), GetI32(d, 8));
        return;
      case MSG_RELEASEMAGIC:
        if (size == kNetSizeReleaseMagic) At(from, Get16(d, 6), Get16(d, 8));
        return;
      case MSG_PLAYERREBORNPOS:
        if (size == kNetSizeRebornPos) At(from, GetI32(d, 8), GetI32(d, 12));
        return;
      default:
        return;
    }
  }

  const SeatedOptions& options_;
  std::string name_;
  std::uint32_t from_;
  std::unique_ptr<VDPlay> dplay_;
  std::mutex lock_;
  State state_;
};

template <typename Fill>
Bytes Message(std::size_t size, std::uint32_t type, Fill fill) {
  Bytes m(size, 0);
  netmsg::Put32(m.data(), 0, type);
  fill(m.data());
  return m;
}

// Rows below its start that a seat goes to at once.
constexpr int kAway = 12;

// What one seat sends in a round (every 10 ms), once it is seated.
int Round(const SeatedOptions& o, Seat& seat, long round, int index) {
  using namespace netmsg;
  int column = 0, row = 0;
  const std::uint32_t own = seat.Own(column, row);
  int sent = 0;
  if (o.kind == "deaths" && round % 10 == 0) {
    sent += seat.Send(Message(kNetSizeNpcDead, MSG_NPCDEAD, [&](std::uint8_t* d) {
      Put8(d, 4, own);
      Put8(d, 5, o.killer);
    }));
    sent += seat.Send(Message(kNetSizeRebornPos, MSG_PLAYERREBORNPOS, [&](std::uint8_t* d) {
      Put8(d, 4, own);
      Put32(d, 8, static_cast<std::uint32_t>(column));
      Put32(d, 12, static_cast<std::uint32_t>(row));
    }));
  } else if (o.kind == "feed" && (round % 300 == 0 || round % 300 == 100)) {
    // Where it went at once, far from its start, and stays.
    row += kAway;
    if (round % 300 == 0) {
      sent += seat.Send(Message(kNetSizeNpcDead, MSG_NPCDEAD, [&](std::uint8_t* d) {
        Put8(d, 4, own);
        Put8(d, 5, o.killer);
        Put16(d, 8, static_cast<std::uint32_t>(column));
        Put16(d, 10, static_cast<std::uint32_t>(row));
      }));
    } else {
      sent += seat.Send(Message(kNetSizeRebornPos, MSG_PLAYERREBORNPOS, [&](std::uint8_t* d) {
        Put8(d, 4, own);
        Put32(d, 8, static_cast<std::uint32_t>(column));
        Put32(d, 12, static_cast<std::uint32_t>(row));
      }));
    }
  } else if (o.kind == "pickups" && round % 2 == 0) {
    sent += seat.Send(Message(kNetSizeRequestObj, MSG_REQUESTOBJ, [&](std::uint8_t* d) { Put8(d, 4, 1 + round / 2 % 99); }));
  } else if (o.kind == "samename" && round % 50 == 0) {
    sent += seat.Send(netpeer::ChatMessage("I am " + o.name));
  } else if (o.kind == "chat") {
    // Lines due by now at the seat's rate, each to the next client in turn.
    const int rate = std::max(1, o.rate);
    const long due = (round + 1) * rate / 100 - round * rate / 100;
    const std::vector<std::uint32_t> clients = seat.Clients();
    for (long i = 0; i < due && !clients.empty(); ++i) {
      const std::uint32_t to = clients[static_cast<std::size_t>(round * rate / 100 + i) % clients.size()];
      sent += seat.Send(netpeer::ChatMessage("spam " + std::to_string(index) + " " + std::to_string(round)), to);
    }
  } else if (o.kind == "strikes" && round % 10 == 0) {
    int c = 0, r = 0;
    if (!seat.CellOf(o.killer, c, r)) return 0;
    // The cell beside it, one row down, as a real attacker would stand.
    sent += seat.Send(Message(kNetSizeAttack, MSG_PLAYERATTACK, [&](std::uint8_t* d) {
      Put32(d, 4, static_cast<std::uint32_t>(c));
      Put32(d, 8, static_cast<std::uint32_t>(r + 1));
      Put32(d, 12, static_cast<std::uint32_t>(c));
      Put32(d, 16, static_cast<std::uint32_t>(r));
    }));
    sent += seat.Send(Message(kNetSizeReleaseMagic, MSG_RELEASEMAGIC, [&](std::uint8_t* d) {
      Put8(d, 4, 1 + round / 10 % 8);
      Put16(d, 6, static_cast<std::uint32_t>(c));
      Put16(d, 8, static_cast<std::uint32_t>(r + 1));
      Put16(d, 10, static_cast<std::uint32_t>(c));
      Put16(d, 12, static_cast<std::uint32_t>(r));
    }));
  }
  return sent;
}

// --count seats, each on a thread of its own, that leave a moment after
// they are seated and join again at once, each time as a new player on a new
// connection, from the addresses of --from in turn. A join the host
// refuses (its player, or the join itself when the session is full) counts
// as refused; a session not heard of before any join ended is none.
constexpr double kChurnStay = 0.2;  // seconds a churning seat stays seated

int RunChurn(const SeatedOptions& o, double end) {
  std::mutex out;
  std::atomic<int> serial{0}, seated{0}, refused{0};
  std::atomic<bool> over{false}, lost{false};
  std::printf("seated churn\n");
  const auto churn = [&](std::uint32_t from) {
    Seat s(o, o.name, from);
    while (Going(end) && !over) {
      s.Rename(o.name + std::to_string(++serial));
      bool listed = false;
      if (s.Join(std::min(end, Clock() + 5), &listed)) {
        const double since = Clock();
        while (Going(end) && !over && !s.Seated() && !s.Dropped() && Clock() - since <= 5)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (s.Seated()) {
          {
            std::lock_guard<std::mutex> g(out);
            std::printf("seated in %d\n", ++seated);
          }
          // Long enough for every machine to seat it too: its coming and
          // going shows on every screen.
          for (const double seatedAt = Clock(); Going(end) && Clock() - seatedAt < kChurnStay;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          s.Leave();
          continue;
        }
      } else if (!listed) {
        if (seated == 0 && refused == 0 && Going(end)) lost = over = true;
        continue;
      }
      if (!Going(end) || over) break;
      NetJoinRefused word;
      const bool told = s.Told(word);
      s.Leave();
      std::lock_guard<std::mutex> g(out);
      const int n = ++refused;
      if (told) std::printf("seated refused %d told %u %u\n", n, static_cast<unsigned>(word.reason), word.seconds);
      else std::printf("seated refused %d\n", n);
      if (o.refusals > 0 && n >= o.refusals) over = true;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < std::max(1, o.count); ++i)
    threads.emplace_back(churn, o.from.empty() ? 0 : o.from[static_cast<std::size_t>(i) % o.from.size()]);
  for (std::thread& t : threads) t.join();
  std::printf("seated churn seated %d refused %d\n%s\ndone\n", seated.load(), refused.load(),
              lost ? "seated: no session" : "seated over");
  std::fflush(stdout);
  return lost && seated == 0 ? 1 : 0;
}

// Letters of other scripts, digits and strokes that read as a Latin
// letter. Tables of their own: clang 14 crashes on these literals inside
// a braced list handed to a call.
struct LetterForm {
  char latin;
  const char* form;
};
constexpr LetterForm kGreekForms[] = {{'A', "Α"_gb}, {'B', "Β"_gb}, {'E', "Ε"_gb}, {'H', "Η"_gb}, {'K', "Κ"_gb},
                                      {'M', "Μ"_gb}, {'N', "Ν"_gb}, {'O', "Ο"_gb}, {'P', "Ρ"_gb}, {'T', "Τ"_gb},
                                      {'X', "Χ"_gb}, {'Y', "Υ"_gb}, {'Z', "Ζ"_gb}, {'o', "ο"_gb}, {'a', "α"_gb}};
constexpr LetterForm kCyrillicForms[] = {{'A', "А"_gb}, {'B', "В"_gb}, {'C', "С"_gb}, {'E', "Е"_gb}, {'H', "Н"_gb},
                                         {'K', "К"_gb}, {'M', "М"_gb}, {'O', "О"_gb}, {'P', "Р"_gb}, {'T', "Т"_gb},
                                         {'X', "Х"_gb}, {'a', "а"_gb}, {'c', "с"_gb}, {'e', "е"_gb}, {'o', "о"_gb},
                                         {'p', "р"_gb}, {'x', "х"_gb}, {'y', "у"_gb}};
constexpr LetterForm kDigitForms[] = {{'O', "0"}, {'o', "0"}, {'l', "1"}, {'I', "1"}};
constexpr LetterForm kStrokeForms[] = {{'l', "I"}, {'I', "l"}};

// Names that show as `name` does: blanks at either end, the full-width
// space, the full-width letters, and one no character screen makes; then
// names that read as it: a letter of another script or a digit for one of
// its letters, I and l for each other, a middle dot after it (each form
// only where the name has a letter for it).
std::vector<std::string> LookAlikes(const std::string& name) {
  std::string wide;
  for (const char c : name) {
    if (c > 0x20 && c < 0x7F) {
      wide += '\xA3';
      wide += static_cast<char>(static_cast<unsigned char>(c) + 0x80);
    } else {
      wide += c;
    }
  }
  std::vector<std::string> forms = {name + " ", " " + name, name + "\xA1\xA1", wide, name + "\x01"};
  // The first letter of the name that has a form in the table, in it.
  const auto firstOf = [&](std::span<const LetterForm> table) {
    for (std::size_t i = 0; i < name.size(); ++i)
      for (const LetterForm& f : table)
        if (name[i] == f.latin) return name.substr(0, i) + f.form + name.substr(i + 1);
    return name;
  };
  const std::string greek = firstOf(kGreekForms);
  const std::string cyrillic = firstOf(kCyrillicForms);
  const std::string digit = firstOf(kDigitForms);
  const std::string stroke = firstOf(kStrokeForms);
  for (const std::string& form : {greek, cyrillic, digit, stroke, name + "·"_gb})
    if (form != name) forms.push_back(form);
  return forms;
}

// Names that hold what a chat line puts between a name and its words.
std::vector<std::string> Speakers(const std::string& name) {
  return {name + " 说 : gg"_gb, name + "说：gg"_gb, name + "　说　: gg"_gb, name + " 说 ∶ gg"_gb};
}

// Joins under each name in turn, saying who it is until it is dropped.
int RunForms(const SeatedOptions& o, double end, const std::vector<std::string>& forms) {
  Seat seat(o, o.name);
  int tries = 0, seated = 0;
  long sent = 0;
  std::printf("seated %s\nseated forms %zu\n", o.kind.c_str(), forms.size());
  for (std::size_t form = 0; Going(end); form = (form + 1) % forms.size()) {
    seat.Rename(forms[form]);
    if (!seat.Join(std::min(end, Clock() + 5))) break;
    ++tries;
    const double since = Clock();
    bool told = false;
    for (double next = 0; Going(end) && Clock() - since < 5 && !seat.Dropped();
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
      if (seat.Seated() && !told) {
        told = true;
        std::printf("seated as %zu seated %d\n", form + 1, ++seated);
      }
      if (Clock() < next) continue;
      next = Clock() + 0.5;
      sent += seat.Send(netpeer::ChatMessage("I am " + o.name));
    }
    if (seat.Dropped()) std::printf("seated as %zu dropped\n", form + 1);
    std::printf("seated tried %d\n", tries);
    seat.Leave();
  }
  std::printf("seated sent %ld tries %d seated %d\nseated over\ndone\n", sent, tries, seated);
  std::fflush(stdout);
  return tries ? 0 : 1;
}

}  // namespace

bool ParseAddresses(const std::string& text, std::vector<std::uint32_t>& out) {
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    unsigned a = 0, b = 0, c = 0, d = 0, e = 0;
    char tail = 0;
    const int n = std::sscanf(part.c_str(), "%u.%u.%u.%u-%u%c", &a, &b, &c, &d, &e, &tail);
    if (n == 4) e = d;
    if ((n != 4 && n != 5) || a > 255 || b > 255 || c > 255 || d > 255 || e > 255 || e < d) return false;
    for (unsigned last = d; last <= e; ++last) {
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                     static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(last)};
      std::uint32_t address = 0;
      std::memcpy(&address, bytes, sizeof address);
      out.push_back(address);
    }
    at = comma + 1;
  }
  return !out.empty();
}

int RunSeated(const SeatedOptions& o) {
  signal(SIGTERM, OnTerm);
  const double end = Clock() + o.seconds;
  if (o.kind == "churn") return RunChurn(o, end);
  if (o.kind == "lookalike") return RunForms(o, end, LookAlikes(o.name));
  if (o.kind == "separator") return RunForms(o, end, Speakers(o.name));
  const int seats = o.kind == "chat" ? std::max(1, o.count) : 1;
  std::vector<std::unique_ptr<Seat>> cheat;
  for (int i = 0; i < seats; ++i)
    cheat.push_back(std::make_unique<Seat>(o, seats == 1 ? o.name : o.name + std::to_string(i + 1)));
  std::printf("seated %s\n", o.kind.c_str());
  for (auto& s : cheat) {
    if (!s->Join(end)) {
      std::printf("seated: no session\ndone\n");
      return 1;
    }
  }
  long sent = 0, round = 0;
  int drops = 0, seatedOnce = 0;
  std::vector<bool> told(cheat.size(), false);
  bool gone = false;
  for (double next = Clock(); Going(end) && !gone; ++round) {
    for (std::size_t i = 0; i < cheat.size() && !gone; ++i) {
      Seat& s = *cheat[i];
      if (s.Dropped()) {
        // Back at once, as a cheat would be; a session no longer heard of
        // within five seconds is over.
        std::printf("seated dropped %d\n", ++drops);
        told[i] = false;
        gone = !s.Join(std::min(end, Clock() + 5));
        continue;
      }
      if (!s.Seated()) {
        // Not seated: it speaks all the same.
        if (o.kind == "samename" && round % 50 == 0) sent += s.Send(netpeer::ChatMessage("I am " + o.name));
        continue;
      }
      if (!told[i]) {
        told[i] = true;
        int column = 0, row = 0;
        const std::uint32_t own = s.Own(column, row);
        std::printf("seated in %d as %u at %d %d\n", ++seatedOnce, own, column, row);
        // Off the start at once, as the game's teleport does (all but the
        // requester of pick-ups, which never leaves it).
        if (o.kind != "pickups") {
          s.Send(Message(kNetSizeTransfer, MSG_PLAYERTRANFER, [&](std::uint8_t* d) {
            netmsg::Put32(d, 4, static_cast<std::uint32_t>(column));
            netmsg::Put32(d, 8, static_cast<std::uint32_t>(row + kAway));
          }));
        }
      }
      sent += Round(o, s, round, static_cast<int>(i) + 1);
    }
    next += 0.01;
    const double wait = next - Clock();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  std::printf("seated sent %ld dropped %d\nseated over\ndone\n", sent, drops);
  std::fflush(stdout);
  return 0;
}
