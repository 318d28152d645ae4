#pragma once

class Vector3D;

// The box of the plane's disks, old walls, walls, general balls and the brick model's nodes, from
// (1e20, 1e20) and (-1e20, -1e20) when there are none, in the plane z = 0: the model view's box in grn2d.
void PlaneModelBox(Vector3D &low, Vector3D &high);
