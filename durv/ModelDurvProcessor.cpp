#include "durv/ModelDurvProcessor.h"
