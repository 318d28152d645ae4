#pragma once

struct ThermalDimension;

namespace model2d {

// The thermal model's walks over the disks and their contacts, for grn2d's assembly.
const ThermalDimension &PlaneThermal();

} // namespace model2d
