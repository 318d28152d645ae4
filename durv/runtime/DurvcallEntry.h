#pragma once

#include "kernel/core/List.h"

class DurvStatement;
class File;

// A function attached to a durvcall point: its header statement.
class DurvcallEntry : public ListNode {
public:
    explicit DurvcallEntry(DurvStatement *header = nullptr) : header(header) {}

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    DurvStatement *header;

private:
    int32_t savedIndex = 0;
};
