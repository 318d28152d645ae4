#pragma once

class Command;
class Console;

// The WALL command (the line positioned after "wall"): creates a wall of a type or changes one.
void WallCommand(Command &command);
// WALL PROPERTY (positioned after "property"): sets properties of the selected walls.
void WallPropertyCommand(Command &command);
// PRINT walls: one quantity of every wall.
void PrintWalls(Command &command, Console &console);
// PRINT ws: the faces, edges and vertices of the flat walls.
void PrintWallSegments(Console &console);
