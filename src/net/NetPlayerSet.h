// The network game: the player slots, seating, routing and scores.
#pragma once

#include <cstdint>

class VNetPlayerSet {
 public:
  constexpr VNetPlayerSet() = default;
  void DispatchAll();
  void ResetSession();
  void GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const;
  const char* GetPingText() const;
  void ShowScore(int mode);
  int CreateLocalPlayer();
  bool IsJoined() const;

 private:
  bool joined_ = false;
};

extern VNetPlayerSet NetPlayerSet;
