// Whether KWin's blur effect is loaded, as KWin itself tells on the session bus: the method
// isEffectLoaded("blur") of org.kde.kwin.Effects on /Effects of org.kde.KWin. KWin announces no
// loading or unloading of an effect, so the answer is asked for again when KWin comes onto the
// bus, when it turns its compositing on (compositingToggled on /Compositor) and whenever
// refresh() is called, and every two seconds while the effect is unloaded with compositing on;
// compositing turned off, or no /Effects, counts as not loaded at once. Every answer arrives
// later, on the main loop.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

class KWinBlur {
  public:
    // `changed` runs on the main loop whenever loaded() has changed.
    explicit KWinBlur(std::function<void()> changed);
    ~KWinBlur();
    KWinBlur(const KWinBlur&) = delete;
    KWinBlur& operator=(const KWinBlur&) = delete;

    // The latest answer: nullopt while KWin is not on the session bus (or there is no session
    // bus) or does not answer in time.
    std::optional<bool> loaded() const { return loaded_; }
    // Asks KWin again; nothing when it is not on the bus.
    void refresh();

  private:
    static void on_appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self);
    static void on_vanished(GDBusConnection*, const gchar*, gpointer self);
    static void on_toggled(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant*, gpointer self);
    static void on_reply(GObject* bus, GAsyncResult* result, gpointer self);
    static gboolean on_poll(gpointer self);
    // Takes the new answer; KWin is asked again and again while `unloaded_while_compositing`.
    void set(std::optional<bool> loaded, bool unloaded_while_compositing);
    void stop_polling();
    void forget_bus();

    std::function<void()> changed_;
    std::optional<bool> loaded_;
    guint watch_ = 0;
    handle::Object<GDBusConnection> bus_;  // while KWin is on it
    guint toggled_ = 0;
    handle::Object<GCancellable> cancel_;  // cancels answers still on their way
    guint poll_ = 0;
};

}  // namespace gyrolune::platform::linux_host
