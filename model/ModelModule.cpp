#include "model/ModelModule.h"
