#pragma once

class Message;

// The keyword tables of the FLUID command's groups, null-terminated in their declared order.
struct FluidKeywords {
    static const Message &Size();
    static const Message &Auto();
    static const Message *const *PropertyTable();
    static const Message *const *SetTable();
    static const Message *const *TypeTable();
    // "at" and the faces of the dimension's axes.
    static const Message *const *LocationTable(int axes);
};
