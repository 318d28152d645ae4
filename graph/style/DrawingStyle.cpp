/*
 * Ties a style to one device at a time, keeping the device's selection and chain in step. A
 * selected style is always deselected before it is unlinked, while the device pointer still names
 * the old device.
 */
#include "graph/style/DrawingStyle.h"

#include "graph/devices/GraphicsDevice.h"

DrawingStyle::~DrawingStyle() {
    if (!device)
        return;
    if (selected)
        device->SelectStyle(nullptr);
    // Table 1 is the default and is not freed.
    if (colorTable != 1) {
        device->FreeColorTable(colorTable);
        colorTable = 1;
    }
    device->UnlinkStyle(*this);
}

DrawingStyle *DrawingStyle::Attach(GraphicsDevice *newDevice) {
    if (newDevice == device)
        return nullptr;
    DrawingStyle *deselected = nullptr;
    if (device) {
        if (selected)
            deselected = device->SelectStyle(nullptr);
        device->UnlinkStyle(*this);
    }
    // Cleared so that the new device starts with this style unselected.
    selected = 0;
    device = newDevice;
    if (device)
        device->LinkStyle(*this);
    return deselected;
}

FontMetrics DrawingStyle::SetFont(const FontSpec &request) {
    font = request;
    if (device) {
        // The font goes to whichever style is current, so this one must be selected first.
        // Unattached, the earlier metrics are returned.
        if (device->CurrentStyle() != this)
            device->SelectStyle(this);
        metrics = device->SelectFont(font);
    }
    return metrics;
}
