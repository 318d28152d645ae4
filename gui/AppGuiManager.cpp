#include "gui/AppGuiManager.h"
