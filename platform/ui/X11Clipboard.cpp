/*
 * Offers one picture to other X clients through the CLIPBOARD selection. SetEnhMetafile only
 * stores bytes; Close turns them into a shared picture and claims the selection, and from then on
 * everything is driven by events passed to Handle. Requests are answered from the current picture,
 * while transfers in pieces hold their own reference to the picture they began with. The display
 * must stay open for as long as this object lives.
 */
#include "platform/ui/X11Clipboard.h"

#include "platform/gdi/EnhancedMetafile.h"
#include "platform/gdi/FontConfigSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace ui {
namespace {
// Room left in a request for the header of ChangeProperty.
constexpr std::size_t RequestHeader = 64;
} // namespace

// XMaxRequestSize counts units of four bytes. A limit of 65535 units gives 262140 bytes, less 64
// for the header: pieces of at most 262076 bytes.
X11Clipboard::X11Clipboard(Display *display, std::function<unsigned long()> owner)
    : display_(display), owner_(std::move(owner)), clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      targets_(XInternAtom(display, "TARGETS", False)), emf_(XInternAtom(display, "image/emf", False)),
      png_(XInternAtom(display, "image/png", False)), incr_(XInternAtom(display, "INCR", False)),
      pieceLimit_(std::size_t(XMaxRequestSize(display)) * 4 - RequestHeader) {}

// Only the hidden window belongs to this object; a frame window from owner_ is left alone.
X11Clipboard::~X11Clipboard() {
    if (hidden_)
        XDestroyWindow(display_, hidden_);
}

std::int32_t X11Clipboard::Empty() {
    // Drops only what has not been handed over yet. A picture already offered stays until Close
    // replaces it or the selection is lost.
    pending_.clear();
    return 0;
}

std::int32_t X11Clipboard::SetEnhMetafile(const std::vector<std::uint8_t> &metafile) {
    pending_ = metafile;
    return 0;
}

unsigned long X11Clipboard::OwnerWindow() {
    if (const unsigned long frame = owner_ ? owner_() : 0)
        return frame;
    if (!hidden_)
        hidden_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    return hidden_;
}

std::int32_t X11Clipboard::Close() {
    if (pending_.empty())
        return 0;
    auto picture = std::make_shared<Picture>();
    // Bytes that do not parse as a metafile leave png empty, and the picture is then offered as a
    // metafile alone. This runs before the move below, which takes the bytes out of pending_.
    if (const auto metafile = gdi::EnhancedMetafile::FromBytes(pending_))
        picture->png = metafile->Png(gdi::ProgramFonts());
    picture->metafile = std::move(pending_);
    pending_.clear();
    data_ = std::move(picture);
    holder_ = OwnerWindow();
    XSetSelectionOwner(display_, clipboard_, holder_, CurrentTime);
    // XSetSelectionOwner reports no refusal, so the owner is read back from the server. If it is
    // another window, the picture is dropped and Holds turns false.
    if (XGetSelectionOwner(display_, clipboard_) != holder_) {
        data_.reset();
        return win::Clipboard::NoClipboard;
    }
    XFlush(display_);
    return 0;
}

bool X11Clipboard::Handle(XEvent &event) {
    switch (event.type) {
    case SelectionRequest:
        if (event.xselectionrequest.selection != clipboard_)
            return false;
        Answer(event);
        return true;
    case SelectionClear:
        // A clear that names a window other than the present holder is not about this picture and
        // must not drop it.
        if (event.xselectionclear.selection != clipboard_ || event.xselectionclear.window != holder_)
            return false;
        data_.reset();
        return true;
    case PropertyNotify:
        return Continue(event);
    default:
        return false;
    }
}

// An old client names no property: the target is used.
void X11Clipboard::Answer(XEvent &event) {
    const XSelectionRequestEvent &request = event.xselectionrequest;
    const Atom property = request.property == None ? request.target : request.property;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // The reply is sent even for a refusal, where None as the property tells the requestor that
    // nothing was stored. Send has to write the property first, since the reader fetches it on
    // this notice. Testing data_ here lets Send and Offered use it unchecked.
    reply.xselection.property = data_ && Send(event, property) ? property : None;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
}

X11Clipboard::Bytes X11Clipboard::Offered(unsigned long target) const {
    // The pointer aims at one member but shares ownership of the whole picture, so the bytes
    // outlive a later reset of data_.
    if (target == emf_)
        return Bytes(data_, &data_->metafile);
    if (target == png_ && !data_->png.empty())
        return Bytes(data_, &data_->png);
    return nullptr;
}

bool X11Clipboard::Send(XEvent &event, unsigned long property) {
    const XSelectionRequestEvent &request = event.xselectionrequest;
    if (request.target == targets_) {
        // Xlib reads items of format 32 as C longs, which is the size of an Atom here. The bitmap
        // stands last so that a count of 2 leaves it out.
        const Atom targets[] = {targets_, emf_, png_};
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(targets), data_->png.empty() ? 2 : 3);
        return true;
    }
    const Bytes bytes = Offered(request.target);
    if (!bytes)
        return false;
    if (bytes->size() <= pieceLimit_) {
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                        bytes->data(), int(bytes->size()));
        return true;
    }
    // The reader deletes the property to ask for each piece; the pieces come from this picture even
    // when another replaces it meanwhile.
    XSelectInput(display_, request.requestor, PropertyChangeMask);
    // The first property carries only the total size, under the INCR type. Property events were
    // selected just before it is written, so the reader's first delete cannot slip by.
    const long size = long(bytes->size());
    XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&size), 1);
    // A new request for the same window and property starts over; two entries would make Continue
    // find the stale one first.
    std::erase_if(transfers_, [&](const Transfer &t) {
        return t.requestor == request.requestor && t.property == property;
    });
    transfers_.push_back({request.requestor, property, request.target, bytes, 0});
    return true;
}

// After the last piece an empty one ends the transfer.
bool X11Clipboard::Continue(XEvent &event) {
    const XPropertyEvent &changed = event.xproperty;
    const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer &t) {
        return t.requestor == changed.window && t.property == changed.atom;
    });
    if (transfer == transfers_.end())
        return false;
    // Writing a piece raises an event of its own for the new value. It is consumed here, and only
    // a delete asks for more.
    if (changed.state != PropertyDelete)
        return true;
    // With a limit of 262076, a picture of 600000 bytes goes out as 262076, 262076 and 75848
    // bytes; the next delete finds 0 left, writes the empty piece and drops the transfer.
    const std::size_t count = std::min(pieceLimit_, transfer->data->size() - transfer->offset);
    XChangeProperty(display_, transfer->requestor, transfer->property, transfer->target, 8, PropModeReplace,
                    transfer->data->data() + transfer->offset, int(count));
    transfer->offset += count;
    if (count == 0) {
        XSelectInput(display_, transfer->requestor, NoEventMask);
        transfers_.erase(transfer);
    }
    XFlush(display_);
    return true;
}

} // namespace ui
