#include "net/Chat.h"

constinit VChat Chat;

int VChat::LoadImages() { return 1; }
void VChat::OnKey(WvMsg&) {}
void VChat::Expire() {}
void VChat::Clear() {}
void VChat::Draw() {}
