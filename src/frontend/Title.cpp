#include "frontend/Title.h"

constinit TWvTitle Title;

void TWvTitle::Init() {}
void TWvTitle::Enter() {}
void TWvTitle::Run() {}
void TWvTitle::Draw() {}

