#include "durv/Table2List.h"
