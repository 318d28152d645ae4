/*
 * Writes numbers in parentheses, padding only the numbers.
 */
#include "kernel/maths/VectorText.h"

std::ostream &WriteComponents(std::ostream &out, const double *components, int count) {
    const std::streamsize width = out.width();
    out.width(1);
    out << '(';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out << ',';
        // Formatted output resets the width to 0, so each component needs it set again.
        out.width(width);
        out << components[i];
    }
    out.width(1);
    return out << ')';
}
