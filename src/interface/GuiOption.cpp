#include "interface/GuiOption.h"

GuiOption OptionPanel;

GuiOption::~GuiOption() = default;
