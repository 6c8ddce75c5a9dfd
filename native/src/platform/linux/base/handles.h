// Owning handles for what the Linux layer holds: GLib memory and objects, cairo objects, Xlib
// connections and data, and the X server's resources. A handle owns one thing, is move-only, and
// gives it back exactly once (when it is destroyed, reset or assigned over), so an early return can
// neither leak it nor free it twice.
//
// Every kind is a Unique of its release function, or an XResource for what the server keeps for a
// connection. A kind used by one file only (a libcurl transfer, a libpulse object, a WebKit boxed
// type, an Xlib structure that has no name to declare here) is declared in that file, the same way.
//
// Xlib's own headers stay out of this one (see x11.h); its types are declared, and the release
// functions that need Xlib live in handles.cpp.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <cstdlib>
#include <utility>

#include "platform/linux/base/x11_types.h"

struct _XGC;
struct _XImage;

namespace gyrolune::platform::handle {

// Owns a T* given back with Free(T*), null for none.
template <class T, auto Free>
class Unique {
  public:
    Unique() = default;
    explicit Unique(T* owned) noexcept : p_(owned) {}
    Unique(Unique&& other) noexcept : p_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Hands what it owns to the caller, who must give it back.
    [[nodiscard]] T* release() noexcept { return std::exchange(p_, nullptr); }
    // Gives back what it owns and takes `owned` instead.
    void reset(T* owned = nullptr) noexcept {
        if (T* old = std::exchange(p_, owned)) Free(old);
    }
    // For a C function that hands a new T* out through a parameter: gives back what it owns and
    // lends its own slot, which the function fills.
    T** out() noexcept {
        reset();
        return &p_;
    }

  private:
    T* p_ = nullptr;
};

// ---- C heap memory

inline void free_malloced(void* memory) {
    std::free(memory);
}
// Memory of malloc (the replies of xcb, say).
template <class T>
using Malloced = Unique<T, free_malloced>;

// ---- GLib

// Memory of g_malloc: a text a GLib function made, mostly.
using Chars = Unique<gchar, g_free>;
using Error = Unique<GError, g_error_free>;
using Variant = Unique<GVariant, g_variant_unref>;
using VariantIter = Unique<GVariantIter, g_variant_iter_free>;
using Bytes = Unique<GBytes, g_bytes_unref>;
using KeyFile = Unique<GKeyFile, g_key_file_unref>;
using Dir = Unique<GDir, g_dir_close>;
using MainContext = Unique<GMainContext, g_main_context_unref>;
using MainLoop = Unique<GMainLoop, g_main_loop_unref>;

// A reference to a source; a source attached to a context stays there without it.
using Source = Unique<GSource, g_source_unref>;
// A source attached to a context: destroyed there (it is never dispatched again) and let go.
inline void destroy_source(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}
using AttachedSource = Unique<GSource, destroy_source>;

// One reference to a GObject.
template <class T>
using Object = Unique<T, g_object_unref>;

// A reference of our own to an object someone else holds (none for null).
template <class T>
Object<T> retain(T* object) {
    return Object<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// A newly made object that may be floating (a GTK widget): its floating reference becomes ours.
template <class T>
Object<T> sink(T* object) {
    return Object<T>(object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr);
}

// The message of a GError, or `otherwise` when there is none.
inline const char* message_of(const Error& error, const char* otherwise = "unknown error") {
    return error && error->message ? error->message : otherwise;
}

// ---- cairo

using CairoSurface = Unique<cairo_surface_t, cairo_surface_destroy>;
using CairoContext = Unique<cairo_t, cairo_destroy>;
using CairoRegion = Unique<cairo_region_t, cairo_region_destroy>;

// ---- Xlib and the X server

void close_display(Display* display);
// A connection of our own to an X server, closed when it goes.
using XDisplay = Unique<Display, close_display>;

void free_x_data(void* data);
// Memory Xlib handed out to be given back with XFree (a property's value, a list of windows, an
// atom's name).
template <class T>
using XData = Unique<T, free_x_data>;

void destroy_image_shell(_XImage* image);
// An XImage over pixels it does not own (a shared-memory mapping's): destroyed without them.
using XImageShell = Unique<_XImage, destroy_image_shell>;

void unmap_shm(char* address);
// A System V shared-memory segment mapped into this process (shmat), unmapped when it goes.
using ShmMapping = Unique<char, unmap_shm>;

// A resource the X server keeps for one connection (a pixmap, a graphics context, a shared-memory
// attachment), freed on that connection. The connection must outlive it. On a connection of GDK's
// the release happens inside an error trap: a resource the server already lost is no error.
template <class Id, void (*Free)(Display*, Id)>
class XResource {
  public:
    XResource() = default;
    XResource(Display* display, Id id) noexcept : display_(display), id_(id) {}
    XResource(XResource&& other) noexcept
        : display_(std::exchange(other.display_, nullptr)), id_(std::exchange(other.id_, Id{})) {}
    XResource& operator=(XResource&& other) noexcept {
        if (this != &other) {
            reset();
            display_ = std::exchange(other.display_, nullptr);
            id_ = std::exchange(other.id_, Id{});
        }
        return *this;
    }
    XResource(const XResource&) = delete;
    XResource& operator=(const XResource&) = delete;
    ~XResource() { reset(); }

    Id get() const noexcept { return id_; }
    Display* display() const noexcept { return display_; }
    explicit operator bool() const noexcept { return display_ != nullptr && id_ != Id{}; }

    void reset() noexcept {
        if (*this) Free(display_, id_);
        display_ = nullptr;
        id_ = Id{};
    }

  private:
    Display* display_ = nullptr;
    Id id_{};
};

void free_pixmap(Display* display, unsigned long pixmap);
using XPixmap = XResource<unsigned long, free_pixmap>;

void free_gc(Display* display, _XGC* gc);
using XGraphicsContext = XResource<_XGC*, free_gc>;

// The server's attachment of a shared-memory segment (XShmAttach), by the segment's XID.
void detach_shm(Display* display, unsigned long segment);
using XShmAttachment = XResource<unsigned long, detach_shm>;

}  // namespace gyrolune::platform::handle
