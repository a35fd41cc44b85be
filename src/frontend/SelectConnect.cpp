#include "frontend/SelectConnect.h"

constinit TWvSelectConnect SelectConnect;

void TWvSelectConnect::Init() {}
void TWvSelectConnect::Enter() {}
void TWvSelectConnect::Run() {}
void TWvSelectConnect::Draw() {}

