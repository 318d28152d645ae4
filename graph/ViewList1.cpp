#include "graph/ViewList1.h"
