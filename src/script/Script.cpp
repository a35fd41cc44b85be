#include "script/Script.h"

constinit TScript Script;

void TScript::Continue() {}
void TScript::Reset() { State = 0; }
