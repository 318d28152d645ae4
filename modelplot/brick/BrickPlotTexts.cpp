/*
 * Holds the single definitions of the keywords and texts that the brick item templates reach
 * through extern declarations.
 */
#include "modelplot/brick/BrickPlotItemsOf.h"

namespace brickplot {

const Keyword KwDof("dof", ModelItemCategory);
const Keyword KwElem("elem", ModelItemCategory);
const GeneralMessage DofName("DoF");
const GeneralMessage ElemName("Elem");
const GeneralMessage ScanningDofs("<< Scanning matrix dofs >>");
const GeneralMessage ScanningElements("<< Scanning matrix elements >>");

} // namespace brickplot
