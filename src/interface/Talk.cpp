#include "interface/Talk.h"

constinit TWvTalk Talk;

void TWvTalk::Init() {}
void TWvTalk::Layout(const WvRect&) {}
void TWvTalk::HandleMessage(WvMsg&) {}
void TWvTalk::CloseIfOpen() { Closed = 1; }
void TWvTalk::Draw() {}
