#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/BodyRare.h"
#include "model/bodies/ModelKind.h"

#include <cstddef>
#include <cstdint>

class File;
class Range;
template <class D> struct BodyRecordOf;

namespace model2d {

class BallImage;
class Contact;

// Base of every object of the plane that takes part in contacts: disks and walls. Its members have the
// names of the three-dimensional body's, so that the code written once over the dimension reads both;
// spin, moment and the rotational stiffness sum are scalars about the axis normal to the plane, and
// the angle is the plane's own. A body lives in the model heap and in its global list.
class Body : public ListNode {
    template <class D> friend struct ::BodyRecordOf;

public:
    Body() = default;
    ~Body() override;

    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return 0; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    virtual uint8_t Kind() const { return kind; }
    // The kind as set and saved, which a general ball's Kind() does not read.
    uint8_t KindField() const { return kind; }
    void SetKind(uint8_t value) { kind = value; }
    // The body's place as the code of both programs reads it: (x, y, 0).
    virtual void Position(Vector3D &out) const = 0;
    // The other body's fields but its position, force and stiffness sums, contacts, image, moment and
    // extras.
    virtual void Copy(const Body &other);

    // Whether the cell lists the body; a new entry for it at the head of the cell's list.
    virtual bool InCell(int32_t cell) const;
    virtual void AddToCell(int32_t cell);
    // Lists the body in the cells it touches; true, listing it nowhere, when it lies outside the grid.
    virtual bool MapToCells() = 0;
    virtual void UnmapFromCells() = 0;
    // Finds the body's new contacts and drops those it has left.
    virtual void DetectContacts() {}
    // Makes, keeps or drops the contact of this body (listed in a cell) with the disk that searches.
    virtual void CreateContact(Body &) {}
    // The contact law of a contact whose second end this body is.
    virtual void ForceDisplacement(Contact &) {}
    // Takes the contact out of the body's chain.
    void UnlinkContact(Contact *contact);

    bool HasRare() const { return rare != nullptr; }
    // The fields only some models set; reading them never makes the block.
    const BodyRare &Rare() const { return rare != nullptr ? *rare : NoBodyRare(); }
    // The block, made on the first call.
    BodyRare &MakeRare() { return MakeBodyRare(rare); }
    void DropRareIfUnused() { DropBodyRareIfUnused(rare); }
    // The extra values; without the block an empty array, which refuses every index.
    ExtraArray &ExtraValues() { return const_cast<ExtraArray &>(Rare().extras); }
    void ResizeExtras(int32_t n) { ResizeBodyExtras(rare, n); }
    // The other body's material, group and DURV value (not its extras).
    void CopyRareFields(const Body &other) { CopyBodyRare(rare, other.rare); }

    // The fields the cycle reads and writes every step, under the sphere's names (the shared templates
    // use them); a disk's accessors hide these.
    Vector2D &Position() { return position; }
    const Vector2D &Position() const { return position; }
    Vector2D &Velocity() { return velocity; }
    const Vector2D &Velocity() const { return velocity; }
    double &Spin() { return spin; }
    double Spin() const { return spin; }
    Vector2D &Force() { return force; }
    const Vector2D &Force() const { return force; }
    double &Moment() { return moment; }
    double Moment() const { return moment; }
    Vector2D &MapShift() { return mapShift; }
    const Vector2D &MapShift() const { return mapShift; }
    Vector2D &Displacement() { return displacement; }
    const Vector2D &Displacement() const { return displacement; }
    Vector2D &StiffnessSum() { return stiffnessSum; }
    const Vector2D &StiffnessSum() const { return stiffnessSum; }
    double &RotStiffnessSum() { return rotStiffnessSum; }
    double RotStiffnessSum() const { return rotStiffnessSum; }

    // The fields the passes of every step read and write come first.
    Vector2D position;
    Vector2D velocity;
    Vector2D force;
    double spin = 0.0;
    double moment = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    Vector2D stiffnessSum;
    double rotStiffnessSum = 0.0;
    Vector2D mapShift;
    Vector2D displacement;
    // The accumulated rotation: spin times the time step, summed over the steps.
    double angle = 0.0;
    // Between a restore and the relink, the saved contact-list index.
    Contact *contacts = nullptr;
    int32_t id = 0;
    // Mark bits of walks over the bodies (bit 0 the cluster search's); not saved.
    int32_t marks = 0;
    uint8_t kind = 0;
    uint8_t hertz = 0;
    uint8_t color = 0;
    BallImage *image = nullptr;

private:
    BodyRare *rare = nullptr;
};

// True when the range accepts the body at its place; no range accepts every body.
bool RangeAccepts(const Range *range, Body &body);

} // namespace model2d
