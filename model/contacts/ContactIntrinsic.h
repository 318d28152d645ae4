#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

// Every quantity of a contact (ids 3000 to 3104), its contact model's properties by name and the
// installation of a model by name; the first argument is the contact.
class ContactIntrinsic : public ModelRowIntrinsic {
public:
    explicit ContactIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeContactIntrinsics();
