#pragma once

// The model's range elements "radius", "group", "id", "jset" and "color", after the generic ones.
void RegisterModelRangeElements();
