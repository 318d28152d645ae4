#pragma once

// Builds the prototypes of the plane's plot items, in type-id order, after the graphics' own: what
// grn2d's assembly registers once the program runs the plane's model.
void RegisterPlanePlotItemPrototypes();
