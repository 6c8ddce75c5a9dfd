// The user's configuration and the records that travel with it. Member names
// are the JSON keys; the order of the members is the order of every written
// form and of the array forms.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gyrolune::settings {

// One entry of a dial: a leaf runs `action`; a non-empty `items` makes it a
// submenu whose ring these items form.
struct DialItem {
    std::string icon;
    std::string label;
    std::string action;
    std::vector<DialItem> items;

    // A leaf: the three texts, no items.
    static DialItem leaf(std::string icon, std::string label, std::string action);
    // A submenu: empty action, `items` taken over.
    static DialItem submenu(std::string icon, std::string label, std::vector<DialItem> items);

    // Equal icon, label and action byte for byte and equal items, recursively.
    bool operator==(const DialItem& other) const = default;
};

struct AppDial {
    std::string bundleId;
    std::string name;
    std::vector<DialItem> menu;

    bool operator==(const AppDial& other) const = default;
};

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point& other) const = default;
};

using Stroke = std::vector<Point>;
using Samples = std::vector<Stroke>;

struct CustomGesture {
    std::string id;
    std::string name;
    Samples samples;

    bool operator==(const CustomGesture& other) const = default;
};

// Gesture id to action id, ascending by key in byte order.
using GestureBindings = std::map<std::string, std::string>;

struct Settings {
    std::string shortcut;
    std::string interactionMode;
    std::uint16_t deadZone = 0;
    std::uint16_t dragThreshold = 0;
    bool releaseToExecute = false;
    bool gestureEnabled = false;
    std::string gestureModifier;
    GestureBindings gestureBindings;
    std::vector<DialItem> dialMenu;
    std::vector<AppDial> appDials;
    std::vector<CustomGesture> customGestures;
    std::string skin;
    bool launchHud = true;
    bool checkUpdates = true;
    bool tutorialCompleted = false;

    // A deep copy.
    Settings clone() const { return *this; }

    bool operator==(const Settings& other) const = default;
};

// A change to the settings: an absent key keeps the current value.
struct SettingsPatch {
    std::optional<std::string> shortcut;
    std::optional<std::string> interactionMode;
    std::optional<std::uint16_t> deadZone;
    std::optional<std::uint16_t> dragThreshold;
    std::optional<bool> releaseToExecute;
    std::optional<bool> gestureEnabled;
    std::optional<std::string> gestureModifier;
    std::optional<GestureBindings> gestureBindings;
    std::optional<std::vector<DialItem>> dialMenu;
    std::optional<std::vector<AppDial>> appDials;
    std::optional<std::vector<CustomGesture>> customGestures;
    std::optional<std::string> skin;
    std::optional<bool> launchHud;
    std::optional<bool> checkUpdates;
    std::optional<bool> tutorialCompleted;

    // No key present.
    bool empty() const { return *this == SettingsPatch{}; }

    bool operator==(const SettingsPatch& other) const = default;
};

// Two lists of dial items are equal item by item (DialItem::operator==).
inline bool dial_items_eq(const std::vector<DialItem>& a, const std::vector<DialItem>& b) {
    return a == b;
}

}  // namespace gyrolune::settings
