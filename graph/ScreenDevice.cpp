#include "graph/ScreenDevice.h"
