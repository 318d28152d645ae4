#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/BodyRare.h"
#include "model/bodies/ModelKind.h"

#include <cstddef>
#include <cstdint>

class BallImage;
class Contact;
class File;
template <class D> struct BodyRecordOf;

// Base of every object that takes part in contacts: balls, walls and old faceted walls. A body
// lives in the model heap and in its global list, and is listed in the cells of the cell space.
class Body : public ListNode {
    template <class D> friend struct BodyRecordOf;

public:
    Body();
    ~Body() override;

    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return 0; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    virtual uint8_t Kind() const { return kind; }
    virtual void Position(Vector3D &out) const = 0;
    virtual bool IsBodyQuery() const { return false; }
    // True when this body is listed in that cell.
    virtual bool InCell(int32_t cell) const;
    // Lists this body at the head of that cell.
    virtual void AddToCell(int32_t cell);
    // Lists the body in every cell it touches; true when it lies outside the grid.
    virtual bool MapToCells() = 0;
    virtual void UnmapFromCells() = 0;
    // Finds the bodies in the cells around this one and lets them make or drop contacts.
    virtual void DetectContacts() = 0;
    // Makes, keeps or drops the contact with a body that is looking for its contacts.
    virtual void CreateContact(Body &other) = 0;
    // The force-displacement law of a contact whose second end is this body.
    virtual void ForceDisplacement(Contact &contact) = 0;
    virtual void Copy(const Body &other);

    // Removes a contact from this body's chain; the caller deletes it.
    void UnlinkContact(Contact *contact);

    // The fields only some models set; reading them never makes the block.
    const BodyRare &Rare() const { return rare != nullptr ? *rare : NoRare(); }
    bool HasRare() const { return rare != nullptr; }
    // The block, made on the first call.
    BodyRare &MakeRare();
    // The extra values; without the block an empty array, which refuses every index.
    ExtraArray &ExtraValues() {
        return rare != nullptr ? rare->extras : const_cast<ExtraArray &>(NoRare().extras);
    }
    void ResizeExtras(int32_t n);
    // The other body's material, group and DURV value (not its extras).
    void CopyRareFields(const Body &other);

    // The fields the cycle reads and writes every step. A ball keeps its own accessors of the same
    // names, which hide these: code that may hold a ball reaches them through the ball's type.
    Vector3D &Position() { return position; }
    const Vector3D &Position() const { return position; }
    Vector3D &Velocity() { return velocity; }
    const Vector3D &Velocity() const { return velocity; }
    Vector3D &Spin() { return spin; }
    const Vector3D &Spin() const { return spin; }
    Vector3D &Force() { return force; }
    const Vector3D &Force() const { return force; }
    Vector3D &Moment() { return moment; }
    const Vector3D &Moment() const { return moment; }
    Vector3D &MapShift() { return mapShift; }
    const Vector3D &MapShift() const { return mapShift; }
    Vector3D &Displacement() { return displacement; }
    const Vector3D &Displacement() const { return displacement; }
    Vector3D &StiffnessSum() { return stiffnessSum; }
    const Vector3D &StiffnessSum() const { return stiffnessSum; }
    Vector3D &RotStiffnessSum() { return rotStiffnessSum; }
    const Vector3D &RotStiffnessSum() const { return rotStiffnessSum; }

    // The fields are in the order of their use: the cycle's passes read and write the last ones
    // (and those of the same kind at the start of the derived classes), so a pass touches few
    // cache lines of each body.
    int32_t id = 0;
    // Mark bits of walks over the bodies; not set by the constructor and not saved.
    int32_t marks;
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    // Between a restore and the relink, the saved contact-list index.
    Contact *contacts = nullptr;

private:
    BodyRare *rare = nullptr;

public:
    Vector3D stiffnessSum;
    Vector3D rotStiffnessSum;
    Vector3D mapShift;
    Vector3D displacement;
    BallImage *image = nullptr;
    Vector3D position;
    Vector3D velocity;
    Vector3D spin;
    Vector3D force;
    Vector3D moment;
    // A sphere's sum of the force magnitudes on its free axes, for the ratios: here, beside the sums it
    // is added with, so that a touching pair reads and writes three lines of each ball, the bytes
    // after it with a sphere's fixities among them.
    double forceScale = 0.0;
    uint8_t kind = 0;
    uint8_t hertz = 0;
    uint8_t color = 0;

protected:
    // A restore reads the rare fields into a block and drops it when they all kept their
    // constructed values.
    void DropRareIfUnused();

private:
    static const BodyRare &NoRare();
};
