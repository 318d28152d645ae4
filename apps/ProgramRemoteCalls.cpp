/*
 * Lists the remote calls of both programs in one fixed table and registers them. Processes of a
 * group identify a call by its number, which follows from its place in the table, so both programs
 * use the whole table, including the entries for the other dimension. Registration adds the
 * entries in table order and only then has the registry number them.
 */
#include "apps/ProgramRemoteCalls.h"

#include "durv/ranges/NamedRanges.h"
#include "durv/runtime/DurvShared.h"
#include "kernel/app/Kernel.h"
#include "kernel/process/RemoteCall.h"
#include "model/groups/BallGroup.h"
#include "model/partition/BallImage.h"
#include "model2d/partition/BallImage.h"
#include "modelplot/MechModelView.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/bonds/ContactBondPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/forces/ContactForcePlotItem.h"
#include "modelplot/groups/GroupPlotItem.h"
#include "modelplot/pipes/PipePlotItem.h"
#include "modelplot/vectors/ModelVectorPlotItem.h"
#include "modelplot2d/balls/BallPlotItem.h"
#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/bonds/ContactBondPlotItem.h"
#include "modelplot2d/contacts/ContactPlotItem.h"
#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/groups/GroupPlotItem.h"
#include "modelplot2d/pipes/PipePlotItem.h"
#include "modelplot2d/vectors/ModelVectorPlotItem.h"

// The table is built on first use, when the functions that answer the call objects are run. It
// stores their addresses, so the objects must outlive it. The first entry, "group definition",
// gets number 1 and the last, "disk BallIndexCall", number 24. An entry inserted in the middle
// would raise the number of every call after it.
const std::vector<ProgramRemoteCall> &ProgramRemoteCalls() {
    static const std::vector<ProgramRemoteCall> calls = {
        {"group definition", &GroupCreateCall()},
        {"BallIndexCall", &BallIndexCall::Instance()},
        {"ball plot data", &BallPlotItem::DataCall()},
        {"contact plot data", &ContactPlotItem::DataCall()},
        {"bond plot data", &BondPlotItem::DataCall()},
        {"vector plot data", &ModelVectorPlotItem::DataCall()},
        {"contact-force plot data", &ContactForcePlotItem::DataCall()},
        {"group plot data", &GroupPlotItem::DataCall()},
        {"contact-bond plot data", &ContactBondPlotItem::DataCall()},
        {"pipe plot data", &PipePlotItem::DataCall()},
        {"model extent", &MechModelView::ExtentCall()},
        {"kernel operations", &Kernel::OperationsCall()},
        {"DURV variable", &Durv::SharedVariableCall()},
        {"named range", &NamedRanges::StoreCall()},
        {"disk plot data", &plot2d::BallPlotItem::DataCall()},
        {"disk group plot data", &plot2d::GroupPlotItem::DataCall()},
        {"disk contact plot data", &plot2d::ContactPlotItem::DataCall()},
        {"disk bond plot data", &plot2d::BondPlotItem::DataCall()},
        {"disk contact-bond plot data", &plot2d::ContactBondPlotItem::DataCall()},
        {"disk contact-force plot data", &plot2d::ContactForcePlotItem::DataCall()},
        {"disk bond-force plot data", &plot2d::BondForcePlotItem::DataCall()},
        {"disk vector plot data", &plot2d::ModelVectorPlotItem::DataCall()},
        {"disk pipe plot data", &plot2d::PipePlotItem::DataCall()},
        {"disk BallIndexCall", &model2d::BallIndexCall::Instance()},
    };
    return calls;
}

void RegisterRemoteCalls() {
    RemoteCallRegistry &registry = RemoteCallRegistry::Instance();
    // Only the call objects go to the registry; the names stay in the table.
    for (const ProgramRemoteCall &entry : ProgramRemoteCalls())
        registry.Add(*entry.call);
    // Comes after the loop so that the numbering sees the complete list.
    registry.NumberCalls();
}
