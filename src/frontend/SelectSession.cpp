#include "frontend/SelectSession.h"

constinit TWvSelectSession SelectSession;

void TWvSelectSession::Init() {}

void TWvSelectSession::Run() {}
void TWvSelectSession::Draw() {}
void TWvSelectSession::ClearMessage() {}
void TWvSelectSession::Refresh() {}
