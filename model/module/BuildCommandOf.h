#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/brick/BrickRecords.h"

#include <cstdint>

class Console;

namespace buildcommand {

inline const ModelCommandKeyword KwPbrick("pbrick");
inline const ModelCommandKeyword KwAssembly("assembly");
inline const ModelCommandKeyword KwSet("set");
inline const ModelCommandKeyword KwMulti("multi");
inline const ModelCommandKeyword KwRead("read");
inline const Message KwJunk("junk", "");

inline const Message *const Keywords[] = {&KwPbrick, &KwAssembly, &KwSet, &KwMulti,
                                          &KwRead,   &KwJunk,     nullptr};
enum Keyword { Pbrick = 1, Assembly, Set, Multi, Read, Junk };

inline const char *const SetWords = "size matrix null proc dmatrix hsmatrix per";
enum SetWord { Size = 1, Matrix, Null, Proc, Dmatrix, Hsmatrix, Per };

inline int32_t CellKind(int word) {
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

// A corner: a value per axis.
template <class D> typename D::Vector ReadCorner(Command &command) {
    double values[3] = {0.0, 0.0, 0.0};
    if constexpr (D::Axes == 3)
        command.Vec3(values);
    else
        command.Vec2(values);
    typename D::Vector corner;
    for (int axis = 0; axis < D::Axes; ++axis)
        corner.Component(axis) = values[axis];
    return corner;
}

// "set": the sub-keyword, the processor for "proc", then a cell's indices or the counts, one per
// axis. The plane's matrix is one cell deep and never periodic across it.
template <class Model> void SetCells(Command &command, Model &model, int axes) {
    const int word = command.Choose(SetWords);
    const int32_t processor = word == Proc ? command.Int() : 0;
    int32_t ijk[3] = {0, 0, word == Size ? 1 : 0};
    for (int axis = 0; axis < axes; ++axis)
        ijk[axis] = command.Int();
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

} // namespace buildcommand

// "build": drives the brick model, keyword after keyword to the end of the line. "pbrick" and
// "multi" make the brick model when there is none; "assembly", "set" and "read" work only on an
// existing one and otherwise take nothing but their keyword. The dimension gives the model and where
// it is kept (D::BrickModelSlot).
template <class D> void BuildCommandOf(Command &command, Console &console) {
    using namespace buildcommand;
    using Model = typename D::BrickModel;
    const auto existingOrNew = []() -> Model & {
        Model *&model = D::BrickModelSlot();
        if (model == nullptr)
            model = D::NewBrickModel();
        return *model;
    };
    while (command.HasMore()) {
        Model *model = D::BrickModelSlot();
        switch (command.ChooseFromList(Keywords)) {
        case Pbrick:
            existingOrNew().MakeBrick(console);
            break;
        case Assembly:
            if (model != nullptr)
                model->MakeAssembly(console, ReadCorner<D>(command));
            break;
        case Set:
            if (model != nullptr)
                SetCells(command, *model, D::Axes);
            break;
        case Multi:
            existingOrNew().MakeMultiProcessor(console, ReadCorner<D>(command));
            break;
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
