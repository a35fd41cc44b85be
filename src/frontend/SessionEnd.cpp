#include "frontend/SessionEnd.h"

constinit TWvSessionEnd SessionEnd;

void TWvSessionEnd::Init() {}

void TWvSessionEnd::Run() {}
void TWvSessionEnd::Draw() {}

