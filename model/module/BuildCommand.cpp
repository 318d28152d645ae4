/*
 * Runs the shared build command on the dimension Dim3 supplies.
 */
#include "model/module/BuildCommand.h"

#include "model/brick/BrickModel.h"
#include "model/module/BuildCommandOf.h"

void BuildCommand(Command &command, Console &console) { BuildCommandOf<Dim3>(command, console); }
