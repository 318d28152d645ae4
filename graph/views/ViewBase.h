#pragma once

#include "graph/views/ViewKey.h"
#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"

class Console;
class ViewList1;

// The root of the view classes: a view's key, the notifier asked before the key changes, and the
// view list that made it.
class ViewBase : public ListNode {
public:
    explicit ViewBase(ViewList1 *owner = nullptr) : owner_(owner) {}

    std::int32_t TypeId() override { return 1; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    // A new view of the same class for the same list, with an empty key.
    virtual ViewBase *Clone();
    virtual void CopySettings(ViewBase &other);
    virtual void List(Console &console);

    const ViewKey &Key() const { return key_; }
    // Asks the key notifier first (with the key as data), then tells it; a refusal leaves the key.
    bool SetKey(const ViewKey &key);
    Notifier &KeyNotifier() { return keyNotifier_; }
    ViewList1 *Owner() const { return owner_; }

private:
    Notifier keyNotifier_;
    ViewKey key_;
    ViewList1 *owner_;
};
