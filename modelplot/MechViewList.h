#pragma once

#include "graph/ModelViewList.h"
#include "kernel/core/Notifier.h"

// The three-dimensional program's view list: besides the commands of every view list it redraws
// the views while the model cycles, whenever the cycle's plot notifier fires.
class MechViewList : public ModelViewList, public Listener {
public:
    // Joins the cycle's plot notifier after the list's own start-up.
    void Initialise(int argc, char **argv) override;
    ViewBase *NewView() override;
    bool OnQuery(Notifier &notifier, std::int32_t datum, void *pointer, std::int32_t value) override;
    void OnNotify(Notifier &notifier, std::int32_t datum, std::int32_t code, void *pointer) override;
};
