#pragma once

#include <ostream>

// "(a,b,...)": each component in the stream's current width and precision; the width applies to the
// components only, never to the parentheses or commas.
std::ostream &WriteComponents(std::ostream &out, const double *components, int count);
