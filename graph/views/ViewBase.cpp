/*
 * Gives a view its stored key, its listing and the guarded change of that key; only the key is
 * saved and restored.
 */
#include "graph/views/ViewBase.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

namespace {

const GeneralMessage ViewHeadingText(" View %1\n ----------------------\n");

} // namespace

void ViewBase::Restore(File &stream) { key_.Restore(stream); }

void ViewBase::Save(File &stream) { key_.Save(stream); }

ViewBase *ViewBase::Clone() { return new ViewBase(owner_); }

void ViewBase::CopySettings(ViewBase &) {}

void ViewBase::List(Console &console) {
    console << FormatMessageArgs(ViewHeadingText.Text(), key_.Text().Text());
}

bool ViewBase::SetKey(const ViewKey &key) {
    // Listeners get a copy to query, and whatever they write into it is not stored.
    ViewKey wanted = key;
    if (!keyNotifier_.Query(&wanted, 0))
        return false;
    key_ = key;
    keyNotifier_.Fire(0, &key_);
    return true;
}
