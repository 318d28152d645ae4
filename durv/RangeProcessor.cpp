#include "durv/RangeProcessor.h"
