#include "engine/Keyboard.h"

constinit TKeyboard Keyboard;

void TKeyboard::Poll() {}
void TKeyboard::UpdateModifiers() {}
void TKeyboard::CheckKey(int) {}
