#include "platform/linux/portal/portal_request.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "log/log.h"
#include "platform/linux/portal/portal_registry.h"

namespace gyrolune::platform::linux_portal {

struct PortalRequest::Pending : std::enable_shared_from_this<Pending> {
    handle::Object<GDBusConnection> bus;
    std::string name;  // "Interface.Method", for the log
    std::string path;  // the Request object's, foreseen then as returned
    std::chrono::milliseconds deadline{};
    ResponseHandler done;
    guint subscription = 0;
    handle::AttachedSource timer;
    handle::Object<GCancellable> call;  // the method call while it is under way
    bool ended = false;

    void listen(const std::string& at);
    void start(RequestCall& made);
    void on_response(GVariant* parameters);
    void on_deadline();
    // Ends the request: no signal, no timer, no call any more; `answer` (if any) goes to `done`.
    void end(RequestAnswer* answer, bool close);
};

namespace {

using Shared = std::shared_ptr<PortalRequest::Pending>;

// The Request object's path the portal will use for `token` on `bus`.
std::string request_path(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void close_request(GDBusConnection* bus, const std::string& path) {
    g_dbus_connection_call(bus, kPortalName, path.c_str(), "org.freedesktop.portal.Request",
                           "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                           nullptr);
}

// Errors that say the portal (or the interface asked for) is not there, rather than that it
// failed.
bool means_absent(const GError* error) {
    if (!error || error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_NO_REPLY:
            return true;
        default:
            return false;
    }
}

// "20 s", "0.3 s".
std::string seconds_words(std::chrono::milliseconds span) {
    const long long ms = span.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

// The floating values of a call that was never made.
void drop(RequestCall& call) {
    for (GVariant* value : call.arguments) handle::Variant(g_variant_ref_sink(value));
    for (auto& option : call.options) handle::Variant(g_variant_ref_sink(option.second));
    call.arguments.clear();
    call.options.clear();
}

}  // namespace

std::string RequestAnswer::words() const {
    switch (outcome) {
        case Outcome::answered:
            return "answer " + std::to_string(code) +
                   (code == 1   ? ": cancelled"
                    : code == 2 ? ": failed"
                                : "");
        case Outcome::timed_out:
            return error;
        case Outcome::failed:
            break;
    }
    return error.empty() ? "the call failed" : error;
}

bool is_typed(GVariant* value, const char* type, const std::string& what) {
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE(type))) return true;
    gesture::log_line("portal: " + what + " of type " +
                      (value ? g_variant_get_type_string(value) : "none") + " refused, not " +
                      type);
    return false;
}

void PortalRequest::Pending::listen(const std::string& at) {
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    path = at;
    subscription = g_dbus_connection_signal_subscribe(
        bus.get(), kPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
            const Shared self = *static_cast<Shared*>(data);
            self->on_response(parameters);
        },
        // The subscription keeps the request until it ends (which unsubscribes).
        new Shared(shared_from_this()), [](gpointer data) { delete static_cast<Shared*>(data); });
}

void PortalRequest::Pending::on_response(GVariant* parameters) {
    if (ended || !is_typed(parameters, "(ua{sv})", "a Response to " + name)) return;
    RequestAnswer answer;
    answer.outcome = RequestAnswer::Outcome::answered;
    g_variant_get(parameters, "(u@a{sv})", &answer.code, answer.results.out());
    end(&answer, false);
}

void PortalRequest::Pending::on_deadline() {
    timer.reset();
    if (ended) return;
    RequestAnswer answer;
    answer.outcome = RequestAnswer::Outcome::timed_out;
    answer.error = "no answer in " + seconds_words(deadline);
    gesture::log_line("portal: " + name + ": " + answer.error + "; request closed");
    end(&answer, true);
}

void PortalRequest::Pending::end(RequestAnswer* answer, bool close) {
    if (ended) return;
    ended = true;
    const Shared keep = shared_from_this();  // `done` may drop the last other hold
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    subscription = 0;
    timer.reset();
    if (call) g_cancellable_cancel(call.get());
    call.reset();
    if (close && !path.empty()) close_request(bus.get(), path);
    ResponseHandler handler = std::move(done);
    if (answer != nullptr && handler) handler(*answer);
}

void PortalRequest::Pending::start(RequestCall& made) {
    if (ended) return drop(made);
    const std::string token = next_token();
    listen(request_path(bus.get(), token));

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    for (auto& [key, value] : made.options) g_variant_builder_add(&options, "{sv}", key, value);
    made.options.clear();
    made.arguments.push_back(g_variant_builder_end(&options));
    GVariant* parameters = g_variant_new_tuple(made.arguments.data(), made.arguments.size());
    made.arguments.clear();

    timer.reset(g_timeout_source_new(static_cast<guint>(deadline.count())));
    g_source_set_callback(
        timer.get(),
        [](gpointer data) -> gboolean {
            if (const Shared self = static_cast<std::weak_ptr<Pending>*>(data)->lock())
                self->on_deadline();
            return G_SOURCE_REMOVE;
        },
        new std::weak_ptr<Pending>(weak_from_this()),
        [](gpointer data) { delete static_cast<std::weak_ptr<Pending>*>(data); });
    g_source_attach(timer.get(), g_main_context_get_thread_default());

    call.reset(g_cancellable_new());
    g_dbus_connection_call(
        bus.get(), kPortalName, kPortalPath, made.interface, made.method, parameters,
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(std::min(made.call_limit, deadline).count()), call.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Shared> self(static_cast<Shared*>(data));
            handle::Error error;
            handle::Variant reply(
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
            Pending& p = **self;
            if (p.ended) return;
            p.call.reset();
            if (!reply) {
                RequestAnswer answer;
                answer.absent = means_absent(error.get());
                if (error) g_dbus_error_strip_remote_error(error.get());
                answer.error = handle::message_of(error);
                p.end(&answer, false);
                return;
            }
            // The reply's type was checked by the call.
            const char* returned = nullptr;
            g_variant_get(reply.get(), "(&o)", &returned);
            // An older portal that does not honour the token answers on a path of its own.
            if (p.path != returned) p.listen(returned);
        },
        new Shared(shared_from_this()));
}

void PortalRequest::cancel() {
    const Shared pending = pending_.lock();
    if (!pending || pending->ended) return;
    // A call not yet answered has no Request object the portal knows of yet: its path is the
    // foreseen one, which the portal uses once it takes the call.
    pending->end(nullptr, true);
}

bool PortalRequest::pending() const {
    const Shared pending = pending_.lock();
    return pending && !pending->ended;
}

PortalRequest call_with_request(GDBusConnection* bus, RequestCall call, ResponseHandler done) {
    auto pending = std::make_shared<PortalRequest::Pending>();
    pending->bus = handle::retain(bus);
    pending->name = std::string(call.interface) + "." + call.method;
    const std::string prefix = "org.freedesktop.portal.";
    if (pending->name.rfind(prefix, 0) == 0) pending->name.erase(0, prefix.size());
    pending->deadline = call.deadline;
    pending->done = std::move(done);
    // The portal learns who asks before the first request; held until then.
    after_registration(bus, [pending, call = std::move(call)]() mutable { pending->start(call); });
    return PortalRequest(pending);
}

std::string next_token() {
    static std::atomic<unsigned> counter{0};
    return "gyrolune_" + std::to_string(static_cast<unsigned>(getpid())) + "_" +
           std::to_string(++counter);
}

}  // namespace gyrolune::platform::linux_portal
