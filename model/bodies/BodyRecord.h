#pragma once

#include "kernel/file/File.h"
#include "model/bodies/BodyRare.h"
#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model/module/VectorFile.h"

#include <cstdint>

// The body's saved record, its relink and its copy, for the bodies of either dimension (D::Body):
// the same fields in the same order, each a vector of the dimension or a rotation (a vector in three
// dimensions, a scalar in two), and in two dimensions the angle at the end. The partition image
// record is the dimension's own. Each takes the object as its own type, so that a ball's fields are
// read and written through the ball's accessors.
template <class D> struct BodyRecordOf {
    using Body = typename D::Body;

    template <class B> static void Save(B &body, File &stream) {
        stream.WriteI32(body.id);
        stream.WriteU8(body.KindField());
        WriteValue(stream, body.Position());
        WriteValue(stream, body.MapShift());
        WriteValue(stream, body.Velocity());
        WriteValue(stream, body.Displacement());
        WriteValue(stream, body.Force());
        stream.WriteU8(body.hertz);
        stream.WriteF64(body.kn);
        stream.WriteF64(body.ks);
        stream.WriteF64(body.friction);
        const BodyRare &fields = body.Rare();
        stream.WriteF64(fields.shearModulus);
        stream.WriteF64(fields.poisson);
        WriteValue(stream, body.StiffnessSum());
        stream.WriteI32(D::ContactIndex(body.contacts));
        stream.WriteI32(GroupIndex(fields.group));
        stream.WriteU8(body.image != nullptr ? 1 : 0);
        if (body.image != nullptr)
            D::SaveImage(*body.image, stream);
        fields.durvValue.Save(stream);
        stream.WriteU8(body.color);
        fields.extras.Save(stream);
        WriteValue(stream, body.Moment());
        WriteValue(stream, body.Spin());
        WriteValue(stream, body.RotStiffnessSum());
        if constexpr (D::Axes == 2)
            stream.WriteF64(body.angle);
    }

    // The contact chain and the group stay saved indices until the relink.
    template <class B> static void Restore(B &body, File &stream) {
        body.id = stream.ReadI32();
        body.SetKind(stream.ReadU8());
        ReadValue(stream, body.Position());
        ReadValue(stream, body.MapShift());
        ReadValue(stream, body.Velocity());
        if (RestoredFileBuild() > 33)
            ReadValue(stream, body.Displacement());
        ReadValue(stream, body.Force());
        body.hertz = stream.ReadU8();
        body.kn = stream.ReadF64();
        body.ks = stream.ReadF64();
        body.friction = stream.ReadF64();
        BodyRare &fields = MakeBodyRare(body.rare);
        fields.shearModulus = stream.ReadF64();
        fields.poisson = stream.ReadF64();
        ReadValue(stream, body.StiffnessSum());
        body.contacts = IndexAsPointer<typename D::Contact>(stream.ReadI32());
        fields.group = IndexAsPointer<BallGroup>(stream.ReadI32());
        D::DeleteImage(body.image);
        body.image = nullptr;
        if (stream.ReadU8() == 1)
            body.image = D::RestoreImage(body, stream);
        fields.durvValue.Restore(stream);
        body.color = stream.ReadU8();
        fields.extras.Restore(stream);
        ReadValue(stream, body.Moment());
        ReadValue(stream, body.Spin());
        ReadValue(stream, body.RotStiffnessSum());
        if constexpr (D::Axes == 2)
            body.angle = stream.ReadF64();
        DropBodyRareIfUnused(body.rare);
    }

    static void Relink(Body &body) {
        body.contacts = D::ContactAt(PointerAsIndex(body.contacts));
        if (body.rare != nullptr)
            body.rare->group = GroupAt(PointerAsIndex(body.rare->group));
        if (body.image != nullptr)
            D::RelinkImage(*body.image);
        if (body.rare != nullptr) {
            body.rare->durvValue.Remap();
            body.rare->extras.RemapAll();
        }
    }

    // Neither the position nor the force and stiffness sums, the contact chain, the image, the moment
    // nor the extras.
    template <class B> static void Copy(B &to, const B &from) {
        to.id = from.id;
        to.SetKind(from.KindField());
        to.MapShift() = from.MapShift();
        to.Velocity() = from.Velocity();
        to.Displacement() = from.Displacement();
        to.hertz = from.hertz;
        to.kn = from.kn;
        to.ks = from.ks;
        to.friction = from.friction;
        CopyBodyRare(to.rare, from.rare);
        to.color = from.color;
        to.marks = from.marks;
        to.Spin() = from.Spin();
        if constexpr (D::Axes == 2)
            to.angle = from.angle;
    }
};
