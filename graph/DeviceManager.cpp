#include "graph/DeviceManager.h"
