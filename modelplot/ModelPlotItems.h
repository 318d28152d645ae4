#pragma once

// Builds the prototypes of the model's plot items, in the order their keywords are offered, after
// the graphics' own; the three-dimensional program only.
void RegisterModelPlotItemPrototypes();
