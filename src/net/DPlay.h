// The network session layer: connections, the session list, creating and
// joining a session, the local player, sending, and the receive thread that
// hands every incoming message to the network game's routing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Net.h"
#include "platform/Platform.h"

class VNetPlayerSet;
struct PlayerRecord;
struct SessionRecord;
struct TConnectionTable;
struct TSessionTable;

// Every session of the game carries this application id; only sessions
// with it are listed.
inline constexpr plat::NetGuid kVarloApplicationGuid{
    {0x5a, 0x3c, 0x91, 0x7e, 0x2b, 0x44, 0x4f, 0x1d, 0x9e, 0x60, 0x17, 0xa4, 0xc8, 0x52, 0x3b, 0x0f}};

class VDPlay {
 public:
  // A message as it arrives, for tools that look at the raw traffic; the
  // default hands it to the network game (VNetPlayerSet::PushMessage).
  using ReceiveHook = void (*)(void* context, const std::uint8_t* data, std::uint32_t size, std::uint32_t sender);

  constexpr explicit VDPlay(VNetPlayerSet* players) : players_(players) {}
  ~VDPlay();
  VDPlay(const VDPlay&) = delete;
  VDPlay& operator=(const VDPlay&) = delete;

  int Init(plat::WindowId window);
  void Release();
  int RecreateDP();

  // The screens' tables (the connection and the session list screen), or
  // a table of the caller's own.
  void EnumConnections();
  void EnumConnections(TConnectionTable& table);
  int InitConnection(const void* data, std::uint32_t size);
  void EnumSessions();
  void EnumSessions(TSessionTable& table);
  // From ChosenSession and ChosenPlayer, or from the records given.
  int CreateSession();
  int CreateSession(const SessionRecord& session);
  int JoinSession();
  int JoinSession(const SessionRecord& session);
  // Whether the last join failed because the session had no room.
  bool JoinFoundNoRoom() const { return joinFull_.load(std::memory_order_acquire); }
  int CloseSession();
  std::uint32_t CreateGamePlayer();
  std::uint32_t CreateGamePlayer(const PlayerRecord& player);
  int DestroyPlayer(std::uint32_t dpid);
  void DestroyLocalPlayer(std::uint32_t dpid);
  int IsNameFree();
  int IsNameFree(const PlayerRecord& player);
  // Copies at most 31 bytes of the short name and a NUL into name (32
  // bytes); figure gets the long name's class 0..3, and is left alone when
  // the long name is no class.
  void GetPlayerName(std::uint32_t dpid, char* name, std::int32_t* figure);
  int Send(std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver);

  bool IsHost() const { return host_.load(std::memory_order_acquire) != 0; }
  std::uint32_t OwnDpid() const { return ownDpid_.load(std::memory_order_acquire); }
  // The session host's player as the session service knows it; 0 for none.
  std::uint32_t HostPlayerId() const;
  bool HasPlayerName(std::uint32_t dpid) const;
  std::int32_t PendingCount() const { return pending_.load(std::memory_order_relaxed); }

  // Local instances (tests, tools) set these before Init.
  void SetConfig(const plat::NetConfig& config) { config_ = config; }
  void SetReceiveHook(ReceiveHook hook, void* context);
  void SetPlayers(VNetPlayerSet* players) { players_ = players; }
  VNetPlayerSet* Players() const { return players_; }
  plat::NetService* Service() { return m_lpDP.get(); }

 private:
  void ReceiveLoop();
  void ReceiveStep();

  std::unique_ptr<plat::NetEvent> receiveEvent_;
  std::unique_ptr<plat::NetEvent> quitEvent_;
  std::unique_ptr<std::thread> receiveThread_;
  std::unique_ptr<std::uint8_t[]> receiveBuffer_;
  std::uint32_t receiveBufferSize_ = 0;
  std::unique_ptr<plat::NetService> m_lpDP;
  bool lobby_ = false;
  plat::NetSessionDesc sessionDesc_;
  std::atomic<std::int32_t> pending_{0};
  std::atomic<std::int32_t> host_{1};
  std::atomic<std::uint32_t> ownDpid_{0};
  std::atomic<bool> joinFull_{false};

  // Held by the receive step while it uses the service, and by whoever
  // replaces or releases the service.
  mutable std::mutex serviceLock_;
  plat::NetConfig config_;
  VNetPlayerSet* players_;
  std::atomic<ReceiveHook> hook_{nullptr};
  std::atomic<void*> hookContext_{nullptr};
};

extern VDPlay DPlay;
