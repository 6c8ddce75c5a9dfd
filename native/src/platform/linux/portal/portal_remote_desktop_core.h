// The state behind RemoteDesktopKeys, shared with the portal's late answers (which hold it weakly):
// the session's phase, the round that tells a current answer from a stale one, the restore token
// and the file it is kept in.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/linux/portal/portal_remote_desktop.h"
#include "platform/linux/portal/portal_request.h"

namespace gyrolune::platform::linux_portal {

// The stored restore token, "" when there is none or the file holds no token.
std::string read_restore_token(const std::string& path);
// Replaces the file by one holding `token`, readable by the user alone (the token is a grant);
// the folder is made when missing. False (and logged) when it cannot be written.
bool write_restore_token(const std::string& path, const std::string& token);

struct RemoteDesktopKeys::Core : std::enable_shared_from_this<Core> {
    enum class Phase { closed, opening, open };

    Core(GDBusConnection* bus, std::string token_path, std::chrono::milliseconds limit);
    ~Core();

    // Any thread. The open session and its round, opening one (on the main loop) when there is
    // none and waiting for it up to `limit`; the main thread itself never waits.
    Status await(std::string& session, unsigned& round);
    // The session or opening of `round` is gone (closed, the portal left, a call failed): waiters
    // fail and the next key opens a new one.
    void lose(unsigned round, std::string_view why);
    unsigned current_round();
    // This object's owner goes: the session is closed and every late answer finds nothing.
    void shut();

    // The main loop: the handshake's steps and their endings.
    void begin(unsigned round);
    void create(unsigned round);
    void select(unsigned round);
    void start(unsigned round);
    bool adopt(unsigned round, const char* handle);
    std::string opening();
    void refuse(unsigned round, const RequestAnswer& answer);
    void settle(unsigned round, std::string_view failure, std::string_view note);
    void keep_token(const char* restore);

    GDBusConnection* const bus;
    const std::string token_path;
    const std::chrono::milliseconds limit;
    std::mutex post_mu;  // one combination at a time

    std::mutex mu;  // guards what follows, up to the main loop's own
    std::condition_variable changed;
    Phase phase = Phase::closed;
    unsigned rounds = 0, failed_round = 0;
    std::string failure;          // why `failed_round` ended without a session
    std::string session;          // while open
    std::string opening_session;  // between CreateSession and Start's answer
    guint closed_watch = 0;       // the session's Closed signal
    guint name_watch = 0;

    // The main loop's own.
    bool portal_seen = false;
    bool token_loaded = false;
    std::string token;
};

}  // namespace gyrolune::platform::linux_portal
