#pragma once

#include <cstdint>
#include <ostream>

#include "kernel/maths/Vector2D.h"

class Command;
class RangeFieldReader;
class RangeFieldWriter;

// The unit normal of a dip (radians): (sin dip, cos dip), so that a dip of 0 faces +y.
Vector2D DipNormal(double dip);

// An oriented line in the plane: an origin and a unit normal, or the normal's dip. After every change
// the offset is normal . origin and normal and dip agree.
class Plane2D {
public:
    // The record's size in files and on the process link.
    static constexpr int RecordBytes = 56;

    void SetOrigin(const Vector2D &point);
    void SetNormal(const Vector2D &vector);
    // Radians.
    void SetDip(double angle);
    // The dip (0 to 2 pi) whose normal is the direction of n; a zero normal has the dip pi/2.
    static double DipOf(const Vector2D &n);

    const Vector2D &Origin() const { return origin_; }
    const Vector2D &Normal() const { return normal_; }
    double Dip() const { return dip_; }
    double Offset() const { return offset_; }
    // True when the line was last oriented by its normal, false by its dip.
    bool NormalGiven() const { return normalGiven_ != 0; }

    // Origin, normal and dip in degrees, one line each behind `indent` blanks (1 to 39).
    void Print(std::ostream &out, int indent) const;
    // Origin, normal, dip and offset, the normal-given byte and 7 padding bytes.
    void Write(RangeFieldWriter &out) const;
    void Read(RangeFieldReader &in);
    // Reads "normal" x y, "origin" x y and "dip" a (degrees) while they match; answers the reader's
    // code for the first word that is none of them.
    int Parse(Command &command, int &position);

private:
    Vector2D origin_;
    Vector2D normal_{0.0, 1.0};
    double dip_ = 0.0;
    double offset_ = 0.0;
    uint8_t normalGiven_ = 0;
};
