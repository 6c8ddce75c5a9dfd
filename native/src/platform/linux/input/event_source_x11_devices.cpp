// XInput2 before x11.h, which undoes Xlib's Status, Bool and None macros that XInput2.h uses.
#include <X11/extensions/XInput2.h>

#include "platform/linux/base/x11.h"

#include "platform/linux/input/event_source_x11_devices.h"

#include <cstring>

#include "platform/event_source.h"
#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {
namespace {

using ModifierMap = handle::Unique<XModifierKeymap, XFreeModifiermap>;
using DeviceInfo = handle::Unique<XIDeviceInfo, XIFreeDeviceInfo>;

bool is_xtest_device(Display* display, int device, const char* name) {
    const Atom property = XInternAtom(display, "XTEST Device", True);
    if (property != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        handle::XData<unsigned char> data;
        const int status = XIGetProperty(display, device, property, 0, 1, False, AnyPropertyType,
                                         &type, &format, &items, &after, data.out());
        if (status == Success && data && items > 0 && format == 8 && data.get()[0] != 0)
            return true;
    }
    return name != nullptr && std::strstr(name, "XTEST") != nullptr;
}

}  // namespace

ModifierLayout read_modifier_layout(Display* display) {
    ModifierLayout layout;
    const ModifierMap map(XGetModifierMapping(display));
    if (!map) return layout;
    for (int row = 0; row < 8; ++row) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            const KeyCode code = map->modifiermap[row * map->max_keypermod + k];
            if (code == 0) continue;
            const unsigned bit = 1u << row;
            layout.modifier_keys.insert(code);
            layout.key_masks[code] |= bit;
            if (row < 3) continue;  // Shift, Lock and Control have bits of their own
            for (int level = 0; level < 2; ++level) {
                const KeySym sym = XkbKeycodeToKeysym(display, code, 0, level);
                if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R) {
                    if (layout.option_mask == 0) layout.option_mask = bit;
                } else if (sym == XK_Super_L || sym == XK_Super_R) {
                    if (layout.command_mask == 0) layout.command_mask = bit;
                } else if (sym == XK_Num_Lock) {
                    if (layout.num_lock_mask == 0) layout.num_lock_mask = bit;
                }
            }
        }
    }
    if (layout.option_mask == 0) layout.option_mask = Mod1Mask;
    if (layout.command_mask == 0) layout.command_mask = Mod4Mask;
    return layout;
}

std::uint64_t flags_of_mask(unsigned mask, const ModifierLayout& layout) {
    std::uint64_t flags = 0;
    if (mask & ShiftMask) flags |= kFlagShift;
    if (mask & LockMask) flags |= kFlagCapsLock;
    if (mask & ControlMask) flags |= kFlagControl;
    if (mask & layout.option_mask) flags |= kFlagOption;
    if (mask & layout.command_mask) flags |= kFlagCommand;
    if (layout.num_lock_mask != 0 && (mask & layout.num_lock_mask)) flags |= kFlagNumericPad;
    return flags;
}

bool device_reports_deltas(Display* display, int device) {
    int count = 0;
    const DeviceInfo found(XIQueryDevice(display, device, &count));
    if (!found) return false;
    const XIDeviceInfo* info = found.get();
    bool relative_x = false, relative_y = false;
    const bool pointer =
        count > 0 && (info[0].use == XISlavePointer || info[0].use == XIFloatingSlave);
    if (pointer) {
        for (int c = 0; c < info[0].num_classes; ++c) {
            if (info[0].classes[c]->type != XIValuatorClass) continue;
            const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(info[0].classes[c]);
            if (v->number == 0) relative_x = v->mode == XIModeRelative;
            if (v->number == 1) relative_y = v->mode == XIModeRelative;
        }
    }
    const bool deltas =
        pointer && relative_x && relative_y && !is_xtest_device(display, device, info[0].name);
    return deltas;
}

}  // namespace gyrolune::platform::linux_host
