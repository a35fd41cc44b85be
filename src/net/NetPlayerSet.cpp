#include "net/NetPlayerSet.h"

constinit VNetPlayerSet NetPlayerSet;

void VNetPlayerSet::DispatchAll() {}
void VNetPlayerSet::ResetSession() { joined_ = false; }
void VNetPlayerSet::GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const {
  receiveRate = 0;
  sendRate = 0;
}
const char* VNetPlayerSet::GetPingText() const { return ""; }
void VNetPlayerSet::ShowScore(int) {}
// Until sessions exist, the local player hosts a session of one: seated at
// once and joined at once.
int VNetPlayerSet::CreateLocalPlayer() {
  joined_ = true;
  return 1;
}
bool VNetPlayerSet::IsJoined() const { return joined_; }
