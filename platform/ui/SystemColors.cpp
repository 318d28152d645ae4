#include "platform/ui/SystemColors.h"

namespace ui {
namespace {
// 0x00BBGGRR, by index.
constexpr gdi::ColorRef Colors[] = {
    0xC8C8C8, // scroll bar
    0x808000, // desktop
    0x800000, // active caption
    0x808080, // inactive caption
    0xC0C0C0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC0C0C0, // active border
    0xC0C0C0, // inactive border
    0x808080, // application workspace
    0x800000, // highlight
    0xFFFFFF, // highlight text
    0xC0C0C0, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC0C0C0, // inactive caption text
    0xFFFFFF, // button highlight
};
} // namespace

gdi::ColorRef SysColor(int index) {
    return index >= 0 && index < int(sizeof Colors / sizeof Colors[0]) ? Colors[index] : 0;
}

} // namespace ui
