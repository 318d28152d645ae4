#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/BodyRare.h"
#include "model/bodies/ModelKind.h"
#include "model/hotpath/BallStore.h"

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
    // A body whose hot record the derived class sets (a sphere's, from the ball store).
    struct RecordFromStore {};
    explicit Body(RecordFromStore);

    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return 0; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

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
    // Whether that law, for a contact without bond or user model, reads of the model only this body, the
    // contact and its ball's motion, writes only to them and their sums, and cannot fail: the force pass
    // may then run it a little later, in its turn among the sums of the contacts around it.
    virtual bool LawMayWait() const { return false; }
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

    // The fields the cycle reads and writes every step, in the body's hot record (BallHotRecord): a
    // sphere's in the ball store, any other body's its own.
    virtual uint8_t Kind() const { return hot_->kind; }
    // The kind as set and saved, which a general ball's Kind() does not read.
    uint8_t KindField() const { return hot_->kind; }
    void SetKind(uint8_t value) { hot_->kind = value; }
    Vector3D &Position() { return hot_->position; }
    const Vector3D &Position() const { return hot_->position; }
    Vector3D &Velocity() { return hot_->velocity; }
    const Vector3D &Velocity() const { return hot_->velocity; }
    Vector3D &Spin() { return hot_->spin; }
    const Vector3D &Spin() const { return hot_->spin; }
    Vector3D &Force() { return hot_->force; }
    const Vector3D &Force() const { return hot_->force; }
    Vector3D &Moment() { return hot_->moment; }
    const Vector3D &Moment() const { return hot_->moment; }
    // The sum of the force magnitudes on the free axes, the reference force of the ratios.
    double &ForceScale() { return hot_->forceScale; }
    double ForceScale() const { return hot_->forceScale; }
    Vector3D &MapShift() { return hot_->mapShift; }
    const Vector3D &MapShift() const { return hot_->mapShift; }
    Vector3D &Displacement() { return hot_->displacement; }
    const Vector3D &Displacement() const { return hot_->displacement; }
    // The contacts' stiffness sums of the steps that compute the time step.
    Vector3D &StiffnessSum() { return hot_->stiffnessSum; }
    const Vector3D &StiffnessSum() const { return hot_->stiffnessSum; }
    Vector3D &RotStiffnessSum() { return rotStiffnessSum; }
    const Vector3D &RotStiffnessSum() const { return rotStiffnessSum; }
    // Where the hot fields are, for a pass that fetches them ahead.
    const BallHotRecord *HotRecord() const { return hot_; }
    BallHotRecord *HotRecord() { return hot_; }

protected:
    // First, beside the list node's links: the pointer every access to a hot field reads, and the image
    // pointer a contact's law reads. A sphere's record is set by the sphere, from the ball store.
    BallHotRecord *hot_;

public:
    BallImage *image = nullptr;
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
    Vector3D rotStiffnessSum;

    // Last, so that a derived class's first small field takes the padding after them.
public:
    uint8_t hertz = 0;
    uint8_t color = 0;

private:
    // Whether hot_ is the body's own record, freed with it.
    bool ownsHot_;

protected:
    // A restore reads the rare fields into a block and drops it when they all kept their
    // constructed values.
    void DropRareIfUnused();

private:
    static const BodyRare &NoRare();
};
