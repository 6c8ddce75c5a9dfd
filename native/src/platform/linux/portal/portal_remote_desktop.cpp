#include "platform/linux/portal/portal_remote_desktop.h"

#include "log/log.h"
#include "platform/linux/portal/portal_remote_desktop_core.h"
#include "platform/linux/portal/portal_request.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_portal {
namespace {

namespace text = system::text;

constexpr int kKeyTimeoutMs = 2000;

using Core = RemoteDesktopKeys::Core;
using Hold = std::weak_ptr<Core>;

GVariant* empty_options() {
    return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
}

// One key event into the open session; false (and the reason logged) when the call failed.
bool send_key(GDBusConnection* bus, const std::string& session, unsigned code, bool pressed) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, kRemoteDesktopInterface, "NotifyKeyboardKeycode",
        g_variant_new("(o@a{sv}iu)", session.c_str(), empty_options(), static_cast<gint32>(code),
                      pressed ? 1u : 0u),
        nullptr, G_DBUS_CALL_FLAGS_NONE, kKeyTimeoutMs, nullptr, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return true;
    }
    gesture::log_line(std::string("remote desktop portal: key not sent (") +
                      (error ? error->message : "?") + ")");
    if (error) g_error_free(error);
    return false;
}

}  // namespace

RemoteDesktopKeys::RemoteDesktopKeys(GDBusConnection* bus, std::string token_path,
                                     std::chrono::milliseconds consent_limit)
    : core_(std::make_shared<Core>(bus, std::move(token_path), consent_limit)) {}

RemoteDesktopKeys::~RemoteDesktopKeys() {
    core_->shut();
}

bool RemoteDesktopKeys::ready() const {
    std::lock_guard lock(core_->mu);
    return core_->phase == Core::Phase::open;
}

Status RemoteDesktopKeys::post(const std::vector<unsigned>& modifiers, unsigned key) {
    std::string session;
    unsigned round = 0;
    if (Status opened = core_->await(session, round); !opened.ok()) return opened;
    // Waiting for the session holds nothing; the events of one combination go out together.
    std::lock_guard serial(core_->post_mu);
    std::vector<unsigned> down;
    bool sent = true;
    for (unsigned m : modifiers) {
        if (!(sent = send_key(core_->bus, session, m, true))) break;
        down.push_back(m);
    }
    if (sent && (sent = send_key(core_->bus, session, key, true))) {
        sent = send_key(core_->bus, session, key, false);
    }
    // Whatever went down comes up, even after a failed step.
    for (auto m = down.rbegin(); m != down.rend(); ++m)
        sent = send_key(core_->bus, session, *m, false) && sent;
    if (sent) return ok_status();
    core_->lose(round, "a key call failed");
    return fail(std::string(text::kRemoteDesktopGone));
}

// ---- the handshake, on the main loop

void Core::create(unsigned round) {
    call_with_request(
        bus,
        {.interface = kRemoteDesktopInterface,
         .method = "CreateSession",
         .options = {{"session_handle_token", g_variant_new_string(next_token().c_str())}}},
        [hold = Hold(weak_from_this()), round](RequestAnswer& answer) {
            const auto self = hold.lock();
            if (!self) return;
            const char* handle = nullptr;
            if (answer.done())
                g_variant_lookup(answer.results.get(), "session_handle", "&s", &handle);
            if (handle == nullptr || !g_variant_is_object_path(handle))
                return self->refuse(round, answer);
            if (!self->adopt(round, handle)) return;
            self->select(round);
        });
}

void Core::select(unsigned round) {
    std::vector<std::pair<const char*, GVariant*>> options = {
        {"types", g_variant_new_uint32(kKeyboardDevice)},
        {"persist_mode", g_variant_new_uint32(kPersistUntilRevoked)}};
    if (!token.empty()) options.emplace_back("restore_token", g_variant_new_string(token.c_str()));
    call_with_request(bus,
                      {.interface = kRemoteDesktopInterface,
                       .method = "SelectDevices",
                       .arguments = {g_variant_new_object_path(opening().c_str())},
                       .options = std::move(options)},
                      [hold = Hold(weak_from_this()), round](RequestAnswer& answer) {
                          const auto self = hold.lock();
                          if (!self || self->current_round() != round) return;
                          if (!answer.done()) return self->refuse(round, answer);
                          self->start(round);
                      });
}

void Core::start(unsigned round) {
    call_with_request(
        bus,
        {.interface = kRemoteDesktopInterface,
         .method = "Start",
         .arguments = {g_variant_new_object_path(opening().c_str()), g_variant_new_string("")},
         // The desktop shows its consent dialog, which the user may leave open for a while.
         .deadline = std::chrono::minutes(2)},
        [hold = Hold(weak_from_this()), round](RequestAnswer& answer) {
            const auto self = hold.lock();
            if (!self || self->current_round() != round) return;
            if (!answer.done()) return self->refuse(round, answer);
            guint32 devices = 0;
            g_variant_lookup(answer.results.get(), "devices", "u", &devices);
            const char* restore = nullptr;
            if (g_variant_lookup(answer.results.get(), "restore_token", "&s", &restore))
                self->keep_token(restore);
            if ((devices & kKeyboardDevice) == 0)
                return self->settle(round, text::kRemoteDesktopNoKeyboard, "no keyboard granted");
            self->settle(round, {}, "keyboard granted");
        });
}

}  // namespace gyrolune::platform::linux_portal
