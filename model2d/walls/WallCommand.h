#pragma once

class Command;
class Console;

namespace model2d {

// The wall commands of the plane, on the templates of both programs with the plane's keyword tables.
// WALL (positioned after "wall"): creates a wall of a type ("line" by default) or changes one.
void WallCommand(Command &command);
// WALL PROPERTY (positioned after "property"): sets properties of the selected walls; a word of the
// wall types ("position", "velocity" of line walls) goes to every selected wall.
void WallPropertyCommand(Command &command);
// PRINT walls: one quantity of every wall; position, velocity and spin show one table.
void PrintWalls(Command &command, Console &console);
// PRINT ws: the nodes of every line wall.
void PrintWallSegments(Console &console);

} // namespace model2d
