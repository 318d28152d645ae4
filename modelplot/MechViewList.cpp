/*
 * Ties the view list to the model's cycling: Initialise subscribes the list to the cycle notifier,
 * and each notification then runs AfterCommand, the same work that follows a command.
 */
#include "modelplot/MechViewList.h"

#include "model/cycle/ModelState.h"
#include "modelplot/MechModelView.h"

void MechViewList::Initialise(int argc, char **argv) {
    ModelViewList::Initialise(argc, argv);
    ModelState::Instance().cycleNotifier.Subscribe(*this, 0);
}

ViewBase *MechViewList::NewView() {
    auto *view = new MechModelView(this);
    view->CreateSubWindows();
    return view;
}

bool MechViewList::OnQuery(Notifier &, std::int32_t, void *, std::int32_t) { return true; }

void MechViewList::OnNotify(Notifier &, std::int32_t, std::int32_t, void *) { AfterCommand(); }
