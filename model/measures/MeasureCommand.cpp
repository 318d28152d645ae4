#include "model/measures/MeasureCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/TVRExcept.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"

#include <iomanip>
#include <vector>

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("Y");
const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwZ("z");
const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage NoSuchSphere("Measurement circle %1 does not exist");
const ModelGeneralMessage PlacesTitle("  Measurement circles ...");
const ModelGeneralMessage PlacesHeader("   ID      Radius  Position\n"
                                       "----- -----------  -----------------------\n");
const ModelGeneralMessage ValuesHeader("                Coord.  Sliding\n"
                                       "   ID Porosity  number fraction\n"
                                       "----- -------- ------- --------\n");
const ModelGeneralMessage
    TensorsHeader("   ID            Stress                               Strain-rate\n"
                  "----- ----------- ----------- -----------  ----------- ----------- -----------\n");

enum MeasureWord { WordId = 1, WordX, WordY, WordRadius, WordPosition, WordZ };

// The sphere the line names by "id", or a new one with the next id.
MeasureSphere &Target(Command &command) {
    MeasureList &list = MeasureList::Instance();
    std::int32_t id = static_cast<std::int32_t>(static_cast<std::uint32_t>(list.highestId) + 1);
    int position = command.FindKeyword(String(KwId));
    if (position >= 0) {
        ++position;
        id = command.Int(&position);
        if (id == 0)
            throw TVRExcept(ZeroId.Text());
    }
    MeasureSphere *sphere = FindMeasure(id);
    if (sphere == nullptr)
        sphere = new MeasureSphere(id);
    if (id >= list.highestId)
        list.highestId = id;
    return *sphere;
}

void PrintPlaces(Console &console) {
    console << PlacesTitle << '\n' << PlacesHeader;
    for (MeasureSphere *s = MeasureList::Instance().First(); s != nullptr; s = MeasureList::Next(s)) {
        console << std::setw(5) << s->id << ' ' << std::setw(11) << s->radius << ' ';
        WriteVec3(console << std::setw(11), s->position) << '\n';
    }
}

void PrintValues(Console &console, MeasureSphere &sphere) {
    console << ValuesHeader;
    sphere.ComputeAll();
    console << std::setw(5) << sphere.id << ' ' << std::fixed << std::setprecision(4) << std::setw(8)
            << sphere.porosity << std::setprecision(3) << std::setw(7) << sphere.coordination
            << std::setprecision(4) << std::setw(8) << sphere.slidingFraction << '\n';
    console << TensorsHeader << std::scientific << std::setprecision(3);
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            console << std::setw(5) << sphere.id << ' ';
        else
            console << "      ";
        for (const double value : sphere.stress[i])
            console << std::setw(11) << value;
        for (const double value : sphere.strainRate[i])
            console << std::setw(11) << value;
        console << " \n";
    }
}

} // namespace

void MeasureCommand(Command &command) {
    static const Message *const words[] = {&KwId, &KwX, &KwY, &KwRadius, &KwPosition, &KwZ, nullptr};
    InvalidateMeasures();
    MeasureSphere &sphere = Target(command);
    while (command.HasMore()) {
        switch (command.ChooseFromList(words)) {
        case WordId:
            command.Skip();
            break;
        case WordX:
            sphere.position.x = command.Real();
            break;
        case WordY:
            sphere.position.y = command.Real();
            break;
        case WordRadius:
            sphere.radius = command.Real();
            break;
        case WordPosition: {
            double values[3];
            command.Vec3(values);
            sphere.position = Vector3D(values[0], values[1], values[2]);
            break;
        }
        case WordZ:
            sphere.position.z = command.Real();
            break;
        }
        FireMeasures();
    }
}

void PrintMeasures(Command &command, Console &console) {
    PaginationScope scope(console);
    const StreamFormat format(console);
    console << std::scientific << std::setprecision(3);
    if (!command.HasMore()) {
        PrintPlaces(console);
        return;
    }
    std::vector<MeasureSphere *> spheres;
    while (command.HasMore()) {
        const std::int32_t id = command.Int();
        MeasureSphere *sphere = FindMeasure(id);
        if (sphere == nullptr)
            throw TVRExcept(FormatMessageArgs(NoSuchSphere.Text(), IntToString(id).Text()));
        spheres.push_back(sphere);
    }
    for (MeasureSphere *sphere : spheres)
        PrintValues(console, *sphere);
}
