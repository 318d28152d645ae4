#pragma once

#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"

// Before a run: every contact's properties from its bodies, then its user model's check; a text the
// model returns is raised.
template <class D> void ContactModelsPreCycleOf() {
    D::ContactList::Instance().ForEach([](typename D::Contact &contact) {
        contact.UpdateProperties();
        ContactModel *model = contact.GetUserModel();
        if (!model)
            return;
        PropBlock block;
        contact.FillPropBlock(block);
        if (const char *text = model->PreCycle(block))
            throw TVRExcept(text);
    });
}
