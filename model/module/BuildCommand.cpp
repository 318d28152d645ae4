#include "model/module/BuildCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"

#include <cstdint>

namespace {

const ModelCommandKeyword KwPbrick("pbrick");
const ModelCommandKeyword KwAssembly("assembly");
const ModelCommandKeyword KwSet("set");
const ModelCommandKeyword KwMulti("multi");
const ModelCommandKeyword KwRead("read");
const Message KwJunk("junk", "");

const Message *const Keywords[] = {&KwPbrick, &KwAssembly, &KwSet, &KwMulti, &KwRead, &KwJunk, nullptr};
enum Keyword { Pbrick = 1, Assembly, Set, Multi, Read, Junk };

const char *const SetWords = "size matrix null proc dmatrix hsmatrix per";
enum SetWord { Size = 1, Matrix, Null, Proc, Dmatrix, Hsmatrix, Per };

BrickModel &ExistingOrNew() {
    BrickModel *&model = ModelState::Instance().brickModel;
    if (model == nullptr)
        model = NewBrickModel();
    return *model;
}

Vector3D ReadVector(Command &command) {
    double xyz[3];
    command.Vec3(xyz);
    return Vector3D(xyz[0], xyz[1], xyz[2]);
}

int32_t CellKind(int word) {
    switch (word) {
    case Matrix:
        return BrickCell::Matrix;
    case Dmatrix:
        return BrickCell::Element;
    case Hsmatrix:
        return BrickCell::HsMatrix;
    default:
        return BrickCell::Null;
    }
}

// "set": the sub-keyword, the processor for "proc", then a cell's three indices or three counts.
void SetCells(Command &command, BrickModel &model) {
    const int word = command.Choose(SetWords);
    const int32_t processor = word == Proc ? command.Int() : 0;
    int32_t ijk[3];
    for (int32_t &index : ijk)
        index = command.Int();
    switch (word) {
    case Size:
        model.SetSize(ijk[0], ijk[1], ijk[2]);
        break;
    case Per:
        model.SetPeriodic(ijk[0], ijk[1], ijk[2]);
        break;
    case Proc:
        model.CheckCell(ijk[0], ijk[1], ijk[2]);
        model.SetProcessor(ijk[0], ijk[1], ijk[2], processor);
        break;
    default:
        model.CheckCell(ijk[0], ijk[1], ijk[2]);
        model.SetCellKind(ijk[0], ijk[1], ijk[2], CellKind(word));
        break;
    }
}

} // namespace

void BuildCommand(Command &command, Console &console) {
    while (command.HasMore()) {
        BrickModel *model = ModelState::Instance().brickModel;
        switch (command.ChooseFromList(Keywords)) {
        case Pbrick:
            ExistingOrNew().MakeBrick(console);
            break;
        case Assembly:
            if (model != nullptr)
                model->MakeAssembly(console, ReadVector(command));
            break;
        case Set:
            if (model != nullptr)
                SetCells(command, *model);
            break;
        case Multi: {
            BrickModel &made = ExistingOrNew();
            made.MakeMultiProcessor(console, ReadVector(command));
            break;
        }
        case Read:
            if (model != nullptr)
                model->ReadMatrix(command.Text());
            break;
        case Junk:
            break;
        default:
            // The word is no keyword and another process reports it.
            return;
        }
    }
}
