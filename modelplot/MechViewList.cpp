#include "modelplot/MechViewList.h"

#include "model/cycle/ModelState.h"

void MechViewList::Initialise(int argc, char **argv) {
    ViewList1::Initialise(argc, argv);
    ModelState::Instance().cycleNotifier.Subscribe(*this, 0);
}

bool MechViewList::OnQuery(Notifier &, std::int32_t, void *, std::int32_t) { return true; }

void MechViewList::OnNotify(Notifier &, std::int32_t, std::int32_t, void *) { AfterCommand(); }
