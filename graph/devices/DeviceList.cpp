/*
 * Provides the program's single device list, created on first use.
 */
#include "graph/devices/DeviceList.h"

DeviceList &DeviceList::Instance() {
    static DeviceList list;
    return list;
}
