#pragma once

namespace model2d {

// grn2d's model range elements "radius", "group", "id", "jset" and "color" on the plane's disks,
// walls and contacts, after the generic ones.
void RegisterModelRangeElements();

} // namespace model2d
