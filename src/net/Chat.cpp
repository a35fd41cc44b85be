#include "net/Chat.h"

constinit VChat Chat;

int VChat::LoadImages() { return 1; }
