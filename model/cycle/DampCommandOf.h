#pragma once

#include "model/cycle/DampCommand.h"
#include "model/module/ModelServices.h"

#include <cstdint>

// DAMP's walks over the balls and contacts of dimension D (Dim3 or Dim2), in list order. RangeAccepts
// and RangeContains are the dimension's, found beside its body and contact; a contact's dashpot of the
// changed direction is recomputed from its new ratio.
template <class D> struct DampWalksOf {
    static int32_t Local(const Range *range, double coefficient) {
        using List = typename D::BallList;
        int32_t count = 0;
        for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
            if (!RangeAccepts(range, *ball))
                continue;
            ball->Damping() = coefficient;
            ++count;
        }
        return count;
    }

    static int32_t Ratio(const Range *range, bool normal, double ratio) {
        return EachContact(range, [normal, ratio](typename D::Contact &contact) {
            if (normal) {
                contact.SetDampingRatios(ratio, contact.ShearDampingRatio());
                contact.UpdateNormalDamping();
            } else {
                contact.SetDampingRatios(contact.NormalDampingRatio(), ratio);
                contact.UpdateShearDamping();
            }
        });
    }

    static int32_t NoTension(const Range *range, uint8_t flag) {
        return EachContact(range, [flag](typename D::Contact &contact) { contact.SetNormalNoTension(flag); });
    }

    static int32_t Mode(const Range *range, int32_t mode) {
        return EachContact(range, [mode](typename D::Contact &contact) { contact.SetDampingMode(mode); });
    }

    static constexpr DampWalks walks{&Local, &Ratio, &NoTension, &Mode};

private:
    template <class Change> static int32_t EachContact(const Range *range, Change change) {
        using List = typename D::ContactList;
        int32_t count = 0;
        for (typename D::Contact *contact = List::Instance().First(); contact != nullptr;
             contact = List::Next(contact)) {
            if (!RangeContains(range, *contact))
                continue;
            change(*contact);
            ++count;
        }
        return count;
    }
};

// "damp" of dimension D (DampCommand).
template <class D> void DampCommandOf(Command &command, Console &console, const Range *range) {
    DampCommand(command, console, range, DampWalksOf<D>::walks);
}
