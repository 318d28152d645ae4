// A minimal plug-in that proves the contract: one class, one static prototype. Built twice, as
// "testlaw" and, with LAW_NAME set, as a second library that claims the same type code.
#include "lawbase/ContactModel.h"

#ifndef LAW_NAME
#define LAW_NAME "testlaw"
#endif

namespace {

const char *const names[] = {"tl_kn", "tl_ks", nullptr};

class TestLaw : public ContactModel {
public:
    explicit TestLaw(bool prototype) : ContactModel(4242, prototype) {}
    const char *Name() const override { return LAW_NAME; }
    const char *const *PropNames() const override { return names; }
    ContactModel *Clone(const PropBlock *) const override { return new TestLaw(false); }
    double ReturnProp(int index) const override { return index == 0 ? kn : index == 1 ? ks : 0.0; }
    double KsEstimate() const override { return ks; }
    double KnEstimate() const override { return kn; }
    uint32_t Version() const override { return 7; }
    void AcceptProp(int index, double value) override {
        if (index == 0)
            kn = value;
        else if (index == 1)
            ks = value;
    }
    const char *PreCycle(const PropBlock &) override { return kn > 0.0 ? nullptr : "tl_kn must be positive"; }
    void FDlaw(FdBlock &block, char) override {
        block.noForce = block.overlap <= 0.0;
        block.normalForce = block.noForce ? 0.0 : kn * block.overlap;
        block.kn = kn;
        block.ks = ks;
    }

private:
    double kn = 0.0;
    double ks = 0.0;
};

TestLaw prototype(true);

} // namespace
