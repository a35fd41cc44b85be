#include "net/NetPlayerSet.h"

constinit VNetPlayerSet NetPlayerSet;

void VNetPlayerSet::DispatchAll() {}
void VNetPlayerSet::ResetSession() {}
void VNetPlayerSet::GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const {
  receiveRate = 0;
  sendRate = 0;
}
const char* VNetPlayerSet::GetPingText() const { return ""; }
void VNetPlayerSet::ShowScore(int) {}
int VNetPlayerSet::CreateLocalPlayer() { return 0; }
bool VNetPlayerSet::IsJoined() const { return false; }
