#include "interface/GuiSystem.h"

GuiSystem SystemPanel;

GuiSystem::~GuiSystem() = default;
