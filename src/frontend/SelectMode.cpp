#include "frontend/SelectMode.h"

constinit TWvSelectMode SelectMode;

void TWvSelectMode::Init() {}

void TWvSelectMode::Run() {}
void TWvSelectMode::Draw() {}

