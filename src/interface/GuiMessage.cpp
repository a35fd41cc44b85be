#include "interface/GuiMessage.h"

GuiMessage MessagePanel;

GuiMessage::~GuiMessage() = default;
