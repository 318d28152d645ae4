#pragma once

// MEASURE and PRINT measure written once for both programs, over the measurement regions of a
// dimension D: spheres with a "z" keyword in grn3d, circles in grn2d.

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/measures/MeasureListOf.h"
#include "model/module/CommandVector.h"

#include <cstdint>
#include <iomanip>
#include <vector>

// "ID number of zero not allowed".
extern const ModelErrorMessage ZeroMeasureId;
[[noreturn]] void RaiseMissingMeasure(int32_t id);
// The title and header of the list of places.
void WriteMeasurePlacesHeader(Console &console);

// The region the line names by "id" (made when there is none), or a new one with the next id.
template <class D> typename D::Measure &MeasureTargetOf(Command &command) {
    static const ModelCommandKeyword idWord("id");
    auto &list = MeasureListOf<D>::Instance();
    const int at = command.FindKeyword(String(idWord));
    int position = at + 1;
    const int32_t id =
        at >= 0 ? ReadObjectId(command, ZeroMeasureId, &position) : NextObjectId(list.highestId);
    typename D::Measure *measure = FindMeasureOf<D>(id);
    if (measure == nullptr)
        measure = new typename D::Measure(id);
    RaiseHighestId(list.highestId, id);
    return *measure;
}

// "measure [id n] [x v] [y v] [radius r] [position (x,y)]", and "z" in grn3d: makes or moves a
// measurement region; every region's values are computed again afterwards. The notifier fires after
// each keyword. The radius is checked when a value is asked for.
template <class D> void MeasureCommandOf(Command &command) {
    static const ModelCommandKeyword idWord("id"), x("x"), y("Y"), radiusWord("radius"),
        positionWord("position"), z("z");
    static const Message *const keywords[] = {
        &idWord, &x, &y, &radiusWord, &positionWord, D::Axes == 3 ? &z : nullptr, nullptr};
    InvalidateMeasures();
    typename D::Measure &measure = MeasureTargetOf<D>(command);
    typename D::Vector &centre = measure.Centre();
    while (command.HasMore()) {
        switch (command.ChooseFromList(keywords)) {
        case 1:
            command.Skip();
            break;
        case 2:
            centre.x = command.Real();
            break;
        case 3:
            centre.y = command.Real();
            break;
        case 4: {
            const double radius = command.Real();
            RefuseMeasureRadius(radius);
            measure.radius = radius;
            break;
        }
        case 5:
            ReadCommandVector(command, centre);
            break;
        case 6:
            centre.Component(2) = command.Real();
            break;
        }
        FireMeasures();
    }
}

// "print measures": the regions' places, or with ids the values of those regions (every id is
// checked before anything is printed).
template <class D> void PrintMeasuresOf(Command &command, Console &console) {
    PaginationScope scope(console);
    const StreamFormat format(console);
    console << std::scientific << std::setprecision(3);
    if (!command.HasMore()) {
        WriteMeasurePlacesHeader(console);
        MeasureListOf<D>::Instance().ForEach([&](const typename D::Measure &measure) {
            console << std::setw(5) << measure.id << ' ' << std::setw(11) << measure.radius << ' ';
            if constexpr (D::Axes == 3)
                WriteVec3(console << std::setw(11), measure.Centre()) << '\n';
            else
                WriteVec2(console << std::setw(11), measure.Centre()) << '\n';
        });
        return;
    }
    std::vector<typename D::Measure *> measures;
    while (command.HasMore()) {
        const int32_t id = command.Int();
        typename D::Measure *measure = FindMeasureOf<D>(id);
        if (measure == nullptr)
            RaiseMissingMeasure(id);
        measures.push_back(measure);
    }
    for (typename D::Measure *measure : measures)
        measure->Print(console);
}
