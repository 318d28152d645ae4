#pragma once

struct ModelDimension;

namespace model2d {

// The plane's handlers behind the model module's tables, for grn2d's assembly.
const ModelDimension &PlaneModel();

} // namespace model2d
