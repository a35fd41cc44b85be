#include "interface/GuiMessage.h"

GuiMessage BareMessagePanel;

GuiMessage::~GuiMessage() = default;
