#include "durv/HistoryHandler.h"
