#pragma once

// The model's range elements "radius", "group", "id", "jset" and "color" over the plane's disks and
// contacts, after the generic ones; only the first call registers.
void RegisterModelRangeElements2D();
