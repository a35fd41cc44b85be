/*
 * Lists the sessions found on the network, shows the selected one's details, and either goes on to
 * create a game or joins one on a worker thread. Row 0 stands for a new game and row n for
 * sessions_.rows[n - 1]; ApplySelection copies the selected session into ChosenSession. Ok starts
 * the join, the thread reports back through joinResult_, and a later Run hands the result to
 * FinishJoin, which sets the next screen or a message.
 */
#include "frontend/SelectSession.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/Gb2312.h"
#include "frontend/LobbyNet.h"
#include "frontend/PlayerName.h"
#include "frontend/SelectPlayer.h"
#include "net/NetJoinRefusal.h"
#include "platform/Net.h"
#include "shell/Screen.h"

TWvSelectSession SelectSession;

namespace {

// The part of text up to the next '&' (or its end); text moves past the '&'.
void TakePart(const char*& text, char* out, std::size_t field, bool& present) {
  std::memset(out, 0, field);
  // A null text means an earlier part ran to the end. For "A&B" the third call finds no part; for
  // "A&B&" it finds one that is present but empty.
  present = text != nullptr;
  if (!text) return;
  const char* amp = std::strchr(text, '&');
  const std::size_t length = amp ? static_cast<std::size_t>(amp - text) : std::strlen(text);
  // At most field - 1 bytes are copied, so the zeroed last byte ends the string. The rest of a
  // longer part is dropped, since text still moves past all of it.
  std::memcpy(out, text, length < field - 1 ? length : field - 1);
  text = amp ? amp + 1 : nullptr;
}

// A decimal number at the start of text (blanks and a sign before it), kept
// in the 32-bit range; 0 when there is none.
std::int32_t Number(const char* text, bool present) {
  if (!present) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Clamping at every digit keeps the next multiplication inside 64 bits. The clamp is kMax + 1
    // because "-2147483648" needs that magnitude; without a minus sign the last return brings it
    // down to 2147483647.
    if (value > kMax + 1) value = kMax + 1;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

// The list's words on a join that did not end in the game, whether the
// list found it out or the session host said so.
constexpr const char* kJoinFailedText = "加入游戏失败."_gb;
constexpr const char* kNameTakenText = "已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb;
void FullText(char (&text)[80], int seats) {
  std::snprintf(text, sizeof text, "游戏中只能容纳%d个角色."_gb, seats);
}

// A text field of a record, which may fill its array without a NUL.
template <std::size_t N>
void CopyField(char (&out)[N + 1], const char (&field)[N]) {
  // N comes from the field, so an out of any size but N + 1 does not compile, and a full field
  // still has room for its NUL.
  const std::size_t n = strnlen(field, N);
  std::memcpy(out, field, n);
  out[n] = '\0';
}

}  // namespace

// The mode may come from a parsed session name and hold any number; one outside 0 to 2 shows as an
// empty line.
const char* GameModeName(std::int32_t mode) {
  switch (mode) {
    case 0: return "死亡模式"_gb;
    case 1: return "组队模式"_gb;
    case 2: return "追杀模式"_gb;
    default: return "";
  }
}

TWvSelectSession::TWvSelectSession() : TWvLobbyScreen("\\ini\\ui\\SelectSession", "SelectSession") {}

TWvSelectSession::~TWvSelectSession() {
  // Destroying a joinable std::thread ends the program, and the thread writes to this object's
  // joinResult_, so it has to finish first. This blocks for as long as the join step takes.
  if (joinThread_ && joinThread_->joinable()) joinThread_->join();
}

void TWvSelectSession::Init() {
  InitFrame();
  AddWidget(SessionInfo, "SessionInfo.ini");
  AddWidget(SessionList, "SessionList.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(RefreshBtn, "RefreshBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
}

void TWvSelectSession::EnableRefreshTimer(bool on) {
  refreshTimer_ = on;
  if (on) {
    plat::SetTimer(
        window_, kTimerId, kTimerMs,
        [](void* self, std::uint32_t id) { static_cast<TWvSelectSession*>(self)->OnTimer(id); }, this);
  } else {
    plat::KillTimer(window_, kTimerId);
  }
}

void TWvSelectSession::OnTimer(std::uint32_t id) {
  if (id == kTimerId && !Joining()) Refresh();
}

void TWvSelectSession::ClearMessage() { SetMessage(""); }

void TWvSelectSession::ShowJoinRefusal() {
  NetJoinRefused word;
  const auto refusal = LobbyNetTable().joinRefusal;
  // With no joinRefusal step, or one that returns false, the reason is None and the default case
  // gives the general text.
  if (!refusal || !refusal(word)) word.reason = NetJoinRefusal::None;
  char text[80];
  switch (word.reason) {
    case NetJoinRefusal::Pace:
      std::snprintf(text, sizeof text, "加入游戏过于频繁,请%u秒后重新加入."_gb, static_cast<unsigned>(word.seconds));
      break;
    case NetJoinRefusal::NameInUse:
      CopyText(text, sizeof text, kNameTakenText);
      break;
    case NetJoinRefusal::NameNotMade:
      CopyText(text, sizeof text, "这个名字不能使用,请换一个名字重新加入."_gb);
      break;
    case NetJoinRefusal::Full:
      FullText(text, static_cast<int>(plat::kNetMaxPlayers));
      break;
    default:
      CopyText(text, sizeof text, kJoinFailedText);
      break;
  }
  SetMessage(text);
  plat::Trace("join refused %u %u", static_cast<unsigned>(word.reason), static_cast<unsigned>(word.seconds));
}

void TWvSelectSession::SetMessage(const char* text) {
  CopyText(message_, sizeof message_, text);
}

void TWvSelectSession::Refresh() {
  if (Joining()) return;
  sessions_.count = 0;
  SessionList.Rows().Clear();
  SessionList.AddString("创建一个新的游戏"_gb);
  LobbyNetTable().enumSessions(sessions_);
  // A count outside the table is taken as no sessions at all, so the loops below stay inside rows.
  if (sessions_.count < 0 || sessions_.count > TSessionTable::kRows) sessions_.count = 0;
  for (std::int32_t i = 0; i < sessions_.count; ++i) {
    char host[sizeof sessions_.rows[i].hostName + 1];
    CopyField(host, sessions_.rows[i].hostName);
    SessionList.AddString(host);
  }
  // Sessions may come back in another order, so the followed one is found again by its instance:
  // at index 2 it selects row 3. When it is gone, row 0 is selected and the following ends.
  if (followed_) {
    std::int32_t row = 0;
    for (std::int32_t i = 0; i < sessions_.count && row == 0; ++i) {
      if (std::memcmp(sessions_.rows[i].instance, followedGuid_, sizeof followedGuid_) == 0) row = i + 1;
    }
    SessionList.SetSelected(row);
    followed_ = row != 0;
  }
  // Has to come after SetSelected, as it reads the list's selection to update ChosenSession.
  ApplySelection();
  TraceRows(SessionList);
}

void TWvSelectSession::ApplySelection() {
  const std::int32_t row = SessionList.Selected();
  // For any other row only hostName is cleared, which is enough for DrawTexts to leave out the
  // details; the other fields keep their last values.
  if (row >= 1 && row <= sessions_.count) ChosenSession = sessions_.rows[row - 1];
  else std::memset(ChosenSession.hostName, 0, sizeof ChosenSession.hostName);
}

void TWvSelectSession::Select(std::int32_t row) {
  followed_ = row >= 1 && row <= sessions_.count;
  // The instance is remembered, not the row number, because each Refresh numbers the rows anew.
  if (followed_) std::memcpy(followedGuid_, sessions_.rows[row - 1].instance, sizeof followedGuid_);
  ApplySelection();
}

const char* TWvSelectSession::AddSession(const char* name) {
  // The name is parsed into the row just past the counted ones, and count itself is not changed
  // here. A null name or a full table stores nothing.
  if (name && sessions_.count >= 0 && sessions_.count < TSessionTable::kRows)
    ParseSessionName(name, sessions_.rows[sessions_.count]);
  return name;
}

void TWvSelectSession::ParseSessionName(const char* name, SessionRecord& row) {
  // "Host&Forest&1&25" gives host "Host", map "Forest", mode 1 and kill limit 25; "Host&Forest"
  // leaves both numbers 0.
  const char* text = name;
  bool present = false;
  TakePart(text, row.hostName, sizeof row.hostName, present);
  TakePart(text, row.mapName, sizeof row.mapName, present);
  // Only the first three '&' split: the kill limit's text runs to the end.
  char number[32];
  TakePart(text, number, sizeof number, present);
  row.mode = Number(number, present);
  present = text != nullptr;
  row.killLimit = Number(present ? text : "", present);
}

void TWvSelectSession::Run() {
  // The acquire load pairs with the thread's release store, so once a result shows here, what the
  // thread wrote before it is visible too.
  if (joinThread_ && joinResult_.load(std::memory_order_acquire) != kJoinRunning) {
    FinishJoin();
    // Joined: the game comes next, and what waits in the queue is its.
    if (ScreenState != ScreenId::SelectSession) return;
  }
  TWvLobbyScreen::Run();
}

void TWvSelectSession::OnMessage(WvMsg& message) {
  if (message.code == WvMsgCode::ListSelect && message.sender == SessionList.Id()) {
    Select(message.p1);
    return;
  }
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) {
    Ok();
  } else if (message.sender == RefreshBtn.Id()) {
    ClearMessage();
    Refresh();
  } else if (message.sender == BackBtn.Id()) {
    ClearMessage();
    SelectPlayer.RebuildList();
    ScreenSetState(ScreenId::SelectPlayer);
  }
}

void TWvSelectSession::Ok() {
  // A name whose chat lines would show as another's plays in no game, ours
  // or another host's: said here before anything else.
  if (PlayerNameHoldsChatSeparator({ChosenPlayer.name, strnlen(ChosenPlayer.name, sizeof ChosenPlayer.name)})) {
    SetMessage("角色的名字中含有\"说 :\",不能进入游戏,请换一个名字."_gb);
    return;
  }
  const std::int32_t row = SessionList.Selected();
  // Any selection that is no listed session means a new game, hosted under the player's name.
  if (row < 1 || row > sessions_.count) {
    std::memcpy(ChosenSession.hostName, ChosenPlayer.name, sizeof ChosenSession.hostName);
    ScreenSetState(ScreenId::SelectMap);
    return;
  }
  const SessionRecord& session = sessions_.rows[row - 1];
  // These are the figures of the last refresh; a game that fills after it can still end the join
  // with kJoinFull.
  if (session.curPlayers >= session.maxPlayers) {
    char text[80];
    FullText(text, static_cast<int>(session.maxPlayers));
    SetMessage(text);
    return;
  }
  char map[sizeof session.mapName + 1];
  CopyField(map, session.mapName);
  // A map we do not have, or one that would not load, is no game to join.
  if (!LobbyNetTable().isLocalMap(map) || !LobbyNetTable().mapLoads(map)) {
    SetMessage(kJoinFailedText);
    return;
  }
  ChosenSession = session;
  StartJoin();
}

void TWvSelectSession::StartJoin() {
  // The thread works on its own copies, so later changes to these globals do not reach a running
  // join.
  const SessionRecord session = ChosenSession;
  const PlayerRecord player = ChosenPlayer;
  const LobbyNetSteps steps = LobbyNetTable();
  // Stored before the thread starts, or it could overwrite a result already reported. Relaxed
  // order is enough because starting a thread makes earlier writes visible to it.
  joinResult_.store(kJoinRunning, std::memory_order_relaxed);
  plat::Trace("join started");
  joinThread_ = std::make_unique<std::thread>([this, session, player, steps] {
    std::int32_t result = kJoined;
    if (!steps.joinSession(session)) {
      result = steps.joinFoundNoRoom && steps.joinFoundNoRoom() ? kJoinFull : kJoinFailed;
    } else if (!steps.isNameFree(player)) {
      // The session is already joined at this point, so it is closed before the taken name is
      // reported.
      steps.closeSession();
      result = kNameTaken;
    }
    joinResult_.store(result, std::memory_order_release);
  });
}

void TWvSelectSession::WaitForJoin() {
  // Blocks until the thread ends, then acts on the result just as Run would, screen change
  // included.
  if (joinThread_) FinishJoin();
}

// Needs joinThread_ to be set, which both callers test. Resetting it keeps Run from handling the
// same result again.
void TWvSelectSession::FinishJoin() {
  if (joinThread_->joinable()) joinThread_->join();
  joinThread_.reset();
  const std::int32_t result = joinResult_.load(std::memory_order_acquire);
  plat::Trace("join ended %d", static_cast<int>(result));
  switch (result) {
    case kJoined:
      ClearMessage();
      ScreenSetState(ScreenId::Connect);
      break;
    case kNameTaken:
      SetMessage(kNameTakenText);
      break;
    case kJoinFull: {
      // Filled since it was listed.
      char text[80];
      const std::uint32_t seats = ChosenSession.maxPlayers;
      // A seat count outside 1 to kNetMaxPlayers, such as 0, is shown as kNetMaxPlayers.
      FullText(text, static_cast<int>(seats >= 1 && seats <= plat::kNetMaxPlayers ? seats : plat::kNetMaxPlayers));
      SetMessage(text);
      break;
    }
    default:
      SetMessage(kJoinFailedText);
      break;
  }
}

void TWvSelectSession::DrawTexts() {
  Heading("创 建 或 选 择 游 戏"_gb);
  // The waiting line uses the same place as message_, so a running join hides both the message and
  // the details.
  if (Joining()) {
    Text20(WrapAdd(rect_.left, 85), WrapAdd(rect_.top, 366), "请等待, 正在加入游戏 ..."_gb);
    return;
  }
  if (SessionList.Selected() != 0 && ChosenSession.hostName[0]) DrawDetails();
  if (message_[0]) Text20(WrapAdd(rect_.left, 85), WrapAdd(rect_.top, 366), message_);
}

void TWvSelectSession::DrawDetails() {
  const WvRect& frame = SessionInfo.Rect();
  const std::int32_t x = WrapAdd(frame.left, 20), y = WrapAdd(frame.top, 20);
  // Leaves a 20-pixel margin on both sides: a frame 300 wide gives lines of 260.
  const std::int32_t width = WrapSub(WrapSub(frame.right, frame.left), 40);
  char map[sizeof ChosenSession.mapName + 1];
  CopyField(map, ChosenSession.mapName);
  char players[32];
  std::snprintf(players, sizeof players, "%d / %d", static_cast<int>(ChosenSession.curPlayers),
                static_cast<int>(ChosenSession.maxPlayers));
  char limit[16];
  std::snprintf(limit, sizeof limit, "%d", static_cast<int>(ChosenSession.killLimit));
  const char* const lines[] = {"地图名字 :"_gb,  map,   "角色信息 :"_gb,     players,
                               "游戏模式 :"_gb, GameModeName(ChosenSession.mode), "最大可杀人数 :"_gb, limit};
  // Labels and values alternate, 20 pixels apart: the map's label is at y, its name at y + 20 and
  // the kill limit at y + 140.
  for (int i = 0; i < 8; ++i) Text16(x, WrapAdd(y, 20 * i), lines[i], width, 64, 64, 255);
}
