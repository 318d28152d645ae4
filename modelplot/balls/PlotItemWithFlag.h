#pragma once

#include "graph/modelitems/Item3D.h"

#include <cstdint>

class Message;

// A display-list item with one on/off option of its own, saved as one byte after the display-list
// fields: the ball item's colouring by process, the pipe item's inactive pipes.
class PlotItemWithFlag : public Item3D {
public:
    using Item3D::Item3D;

    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;

protected:
    bool Flag() const { return flag_ != 0; }
    // The item rebuilds and its view redraws.
    void SetFlag(bool on);
    // The keyword and its on/off value; ReadUnrecognized, with nothing read, for another token.
    int ParseFlag(const Message &keyword, Command &command, int *position);
    void ListFlag(Console &console, const Message &label);

private:
    std::uint8_t flag_ = 0;
};
