#include "net/Chat.h"

constinit VChat Chat;

int VChat::LoadImages() { return 1; }
void VChat::OnKey(WvMsg&) {}
void VChat::AddLine(const char*, std::uint32_t, std::int32_t) {}
void VChat::Expire() {}
void VChat::Clear() {}
void VChat::Draw() {}
