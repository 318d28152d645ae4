#pragma once

#include <cstdint>

class OldWall;
class Wall;

// The restore of a save file of build 154 or earlier turns every old faceted wall into a flat wall
// of the same state and surface and moves every reference to it (WallConversionOf.h, written once
// for both programs). Built once per restore, by the first reference that needs it or by the re-link.

// Makes the flat walls, from the last old wall to the first; an old wall whose id is taken gets
// the wall list's highest id + 1. Does nothing once built.
void BuildWallConversion();
// Contacts and cell entries that name an old wall name its flat wall (the same element ids).
void RepointOldWallContacts();
void RepointOldWallCells();
// The flat wall made from the old wall; null when there is none.
Wall *ConvertedWall(const OldWall *oldWall);
void ResetWallConversion();
