#pragma once

#include <cstdint>
#include <ostream>

#include "kernel/maths/Vector3D.h"

class Command;
class RangeFieldReader;
class RangeFieldWriter;

// An oriented plane: an origin and a unit normal, or the normal's dip and dip direction. After
// every change the offset is normal . origin and normal, dip and dip direction agree.
class Plane {
public:
    // The codes of Intersect.
    enum : int { CrossesUpward = 1, BothBelow = 2, BothAbove = 4, CrossesDownward = 8 };

    void SetOrigin(const Vector3D &point);
    void SetNormal(const Vector3D &vector);
    // Radians.
    void SetDip(double angle);
    void SetDipDirection(double angle);

    const Vector3D &Origin() const { return origin_; }
    const Vector3D &Normal() const { return normal_; }
    double Dip() const { return dip_; }
    double DipDirection() const { return dipDirection_; }
    double Offset() const { return offset_; }
    // True when the plane was last oriented by its normal, false by dip and dip direction.
    bool NormalGiven() const { return normalGiven_ != 0; }

    // Classifies the segment from a to b. Both ends strictly on one side: BothBelow or BothAbove, and
    // the out-values are not set. Otherwise the point where it meets the plane and its fraction t
    // along the segment (0 when both ends lie in the plane), and CrossesUpward when a is below or b
    // above the plane, else CrossesDownward.
    int Intersect(const Vector3D &a, const Vector3D &b, Vector3D *point = nullptr,
                  double *fraction = nullptr) const;
    // Origin, normal, dip and dip direction in degrees, one line each behind `indent` blanks (1 to 39).
    void Print(std::ostream &out, int indent) const;
    // The 80-byte record: nine doubles, the normal-given byte and 7 padding bytes.
    void Write(RangeFieldWriter &out) const;
    void Read(RangeFieldReader &in);
    // Reads one of "normal" x y z, "origin" x y z, "dip" a, "dd" a (degrees) at the position;
    // answers the reader's code, ReadUnrecognized when the word is none of them.
    int ReadKeyword(Command &command, int &position);

private:
    void Derive();

    Vector3D origin_;
    Vector3D normal_{0.0, 0.0, 1.0};
    double dip_ = 0.0;
    double dipDirection_ = 0.0;
    double offset_ = 0.0;
    uint8_t normalGiven_ = 0;
};

// The unit normal of a dip and a dip direction (radians).
Vector3D NormalFromDip(double dip, double dipDirection);
void DipFromNormal(const Vector3D &normal, double &dip, double &dipDirection);
// "(x,y,z)" without blanks.
std::ostream &WriteTriple(std::ostream &out, const Vector3D &v);
