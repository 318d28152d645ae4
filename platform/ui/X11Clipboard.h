#pragma once

#include "platform/win/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace ui {

// The live clipboard on an X server: the last picture handed over is offered on the CLIPBOARD
// selection as "image/emf" and, for programs that take only bitmaps, as "image/png": the metafile
// drawn on a bitmap of its own size, as the clipboard of Windows makes a bitmap of a metafile. The
// selection is owned by the frame window (or a hidden window of its own while there is none) until
// another client takes it. A picture larger than the server's request limit goes to a reader in
// pieces (the INCR protocol).
class X11Clipboard : public win::ClipboardBackend {
public:
    // The owner answers the frame's X window, 0 for none.
    X11Clipboard(Display *display, std::function<unsigned long()> owner);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard &) = delete;
    X11Clipboard &operator=(const X11Clipboard &) = delete;

    std::int32_t Open() override { return 0; }
    std::int32_t Empty() override;
    std::int32_t SetEnhMetafile(const std::vector<std::uint8_t> &metafile) override;
    // Takes the selection for the picture set since Empty; access denied when the server refuses.
    std::int32_t Close() override;

    // Answers the selection's requests, notices its loss and feeds pieces to readers; false for an
    // event that is not the clipboard's.
    bool Handle(XEvent &event);
    // Whether the program's picture is on the clipboard.
    bool Holds() const { return data_ != nullptr; }

private:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    struct Picture {
        std::vector<std::uint8_t> metafile;
        std::vector<std::uint8_t> png; // empty when the picture is too large to draw
    };
    struct Transfer {
        unsigned long requestor;
        unsigned long property;
        unsigned long target;
        Bytes data;
        std::size_t offset;
    };

    void Answer(XEvent &event);
    bool Send(XEvent &event, unsigned long property);
    // The bytes of the picture in the target's format; none for a format not offered.
    Bytes Offered(unsigned long target) const;
    bool Continue(XEvent &event);
    unsigned long OwnerWindow();

    Display *display_;
    std::function<unsigned long()> owner_;
    unsigned long hidden_ = 0;
    unsigned long holder_ = 0;
    unsigned long clipboard_;
    unsigned long targets_;
    unsigned long emf_;
    unsigned long png_;
    unsigned long incr_;
    std::size_t pieceLimit_;
    std::vector<std::uint8_t> pending_;
    std::shared_ptr<const Picture> data_;
    std::vector<Transfer> transfers_;
};

} // namespace ui
