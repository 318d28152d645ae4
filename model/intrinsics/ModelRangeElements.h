#pragma once

// The model's range elements "radius", "id" and "color", after the generic ones.
void RegisterModelRangeElements();
