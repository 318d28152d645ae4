#pragma once

#include "kernel/maths/Vector3D.h"
#include "tests/kernel/Bytes.h"

#include <cmath>
#include <cstdint>
#include <string>

// A valley of two faces of one wall, rising at 45 degrees from their shared edge on the y axis to x = -2
// and x = 2, with kn 1e6, ks 1e6 and friction 0.3. The face command refuses the concave edge, so the
// surface's records are written here as a save holds them (vertices, faces, edges, each list closed by
// 0); the wall's own record is that of its left face.
inline const char *const LeftFace = "-2 -2 2 0 -2 0 0 2 0 -2 2 2";
inline const char *const RightFace = "0 -2 0 2 -2 2 2 2 2 0 2 0";
inline const char *const Material = " kn 1e6 ks 1e6 friction 0.3";

inline std::string ValleySurface() {
    const Vector3D corners[] = {{-2, -2, 2}, {0, -2, 0}, {0, 2, 0}, {-2, 2, 2}, {2, -2, 2}, {2, 2, 2}};
    // Each edge's corners, faces A and B and the edges after it around them (1-based, 0 for none): the
    // left face runs 1 2 3 4, the right one 2 5 6 3, the shared edge 2 to 3 on the left.
    struct Edge {
        std::uint16_t from, to, faceA, faceB, nextA, nextB;
    };
    const Edge edges[] = {{1, 2, 1, 0, 2, 0}, {2, 3, 1, 2, 3, 5}, {3, 4, 1, 0, 4, 0}, {4, 1, 1, 0, 1, 0},
                          {2, 5, 2, 0, 6, 0}, {5, 6, 2, 0, 7, 0}, {6, 3, 2, 0, 2, 0}};
    const std::uint16_t edgeFrom[] = {1, 2, 3, 4, 6, 7};
    Bytes b;
    for (std::uint16_t i = 0; i < 6; ++i) {
        b.U8(1).F64(corners[i].x).F64(corners[i].y).F64(corners[i].z).Zeros(24);
        b.I32(i + 1).U16(i + 1).U16(edgeFrom[i]);
    }
    b.U8(0);
    const double h = std::sqrt(0.5);
    b.U8(1).U16(1).F64(h).F64(0).F64(h).I32(1).U16(1);
    b.U8(1).U16(5).F64(-h).F64(0).F64(h).I32(2).U16(2);
    b.U8(0);
    for (std::uint16_t i = 0; i < 7; ++i) {
        const Edge &e = edges[i];
        const Vector3D d = corners[e.to - 1] - corners[e.from - 1];
        const Vector3D u = (1.0 / d.Length()) * d;
        b.U8(1).U16(e.nextA).U16(e.nextB).U16(e.faceA).U16(e.faceB).U16(e.from).U16(e.to);
        b.F64(d.Length()).F64(u.x).F64(u.y).F64(u.z).I32(i + 1).U16(i + 1);
    }
    return b.U8(0).data;
}
