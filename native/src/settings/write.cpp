#include "settings/write.h"

namespace gyrolune::settings {
namespace {

std::size_t estimated_items_size(const std::vector<DialItem>& items) {
    std::size_t n = 2;
    for (const DialItem& item : items) {
        n += 48 + item.icon.size() + item.label.size() + item.action.size() +
             estimated_items_size(item.items);
    }
    return n;
}

// Enough room for the compact form in most cases, so the buffer grows once.
std::size_t estimated_size(const Settings& s) {
    std::size_t n = 512 + estimated_items_size(s.dialMenu);
    for (const auto& [gesture, action] : s.gestureBindings) n += 6 + gesture.size() + action.size();
    for (const AppDial& dial : s.appDials)
        n += 40 + dial.bundleId.size() + dial.name.size() + estimated_items_size(dial.menu);
    for (const CustomGesture& g : s.customGestures) {
        n += 40 + g.id.size() + g.name.size();
        for (const Stroke& stroke : g.samples) n += 3 + stroke.size() * 44;
    }
    return n;
}

}  // namespace

void write_dial_items(json::Writer& w, const std::vector<DialItem>& items) {
    w.begin_array();
    for (const DialItem& item : items) {
        w.begin_object();
        w.key("icon");
        w.string(item.icon);
        w.key("label");
        w.string(item.label);
        w.key("action");
        w.string(item.action);
        w.key("items");
        write_dial_items(w, item.items);
        w.end_object();
    }
    w.end_array();
}

void write_samples(json::Writer& w, const Samples& samples) {
    w.begin_array();
    for (const Stroke& stroke : samples) {
        w.begin_array();
        for (const Point& p : stroke) {
            w.begin_array();
            w.f64(p.x);
            w.f64(p.y);
            w.end_array();
        }
        w.end_array();
    }
    w.end_array();
}

void write_settings(json::Writer& w, const Settings& s) {
    w.begin_object();
    w.key("shortcut");
    w.string(s.shortcut);
    w.key("interactionMode");
    w.string(s.interactionMode);
    w.key("deadZone");
    w.u64(s.deadZone);
    w.key("dragThreshold");
    w.u64(s.dragThreshold);
    w.key("releaseToExecute");
    w.boolean(s.releaseToExecute);
    w.key("gestureEnabled");
    w.boolean(s.gestureEnabled);
    w.key("gestureModifier");
    w.string(s.gestureModifier);
    w.key("gestureBindings");
    w.begin_object();
    for (const auto& [gesture, action] : s.gestureBindings) {
        w.key(gesture);
        w.string(action);
    }
    w.end_object();
    w.key("dialMenu");
    write_dial_items(w, s.dialMenu);
    w.key("appDials");
    w.begin_array();
    for (const AppDial& dial : s.appDials) {
        w.begin_object();
        w.key("bundleId");
        w.string(dial.bundleId);
        w.key("name");
        w.string(dial.name);
        w.key("menu");
        write_dial_items(w, dial.menu);
        w.end_object();
    }
    w.end_array();
    w.key("customGestures");
    w.begin_array();
    for (const CustomGesture& g : s.customGestures) {
        w.begin_object();
        w.key("id");
        w.string(g.id);
        w.key("name");
        w.string(g.name);
        w.key("samples");
        write_samples(w, g.samples);
        w.end_object();
    }
    w.end_array();
    w.key("skin");
    w.string(s.skin);
    w.key("launchHud");
    w.boolean(s.launchHud);
    w.key("checkUpdates");
    w.boolean(s.checkUpdates);
    w.key("tutorialCompleted");
    w.boolean(s.tutorialCompleted);
    w.end_object();
}

std::string serialize(const Settings& s) {
    std::string out;
    out.reserve(estimated_size(s));
    json::Writer w(out);
    write_settings(w, s);
    return out;
}

std::string serialize_pretty(const Settings& s) {
    std::string out;
    out.reserve(estimated_size(s) * 2);
    json::Writer w(out, json::Style::Pretty);
    write_settings(w, s);
    return out;
}

std::string serialize_dial_items(const std::vector<DialItem>& items) {
    std::string out;
    json::Writer w(out);
    write_dial_items(w, items);
    return out;
}

std::string serialize_samples_field(const Samples& samples) {
    std::string out = "\"samples\":";
    json::Writer w(out);
    write_samples(w, samples);
    return out;
}

}  // namespace gyrolune::settings
