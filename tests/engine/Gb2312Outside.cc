// Must not compile: the literal holds a character that GB2312 lacks.
#include "engine/Gb2312.h"

const char* text = "😀"_gb;
