// Volume and mute of the default sink through libpulse, on a short-lived main loop of the calling
// thread. Every wait has a deadline, so a stuck sound server cannot hang the caller.
#include <poll.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"

namespace gyrolune::platform::linux_system {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kConnectLimit = std::chrono::milliseconds(1500);
constexpr auto kRequestLimit = std::chrono::milliseconds(1000);

void end_context(pa_context* context) {
    pa_context_disconnect(context);
    pa_context_unref(context);
}
using Mainloop = handle::Unique<pa_mainloop, pa_mainloop_free>;
using Context = handle::Unique<pa_context, end_context>;
using Proplist = handle::Unique<pa_proplist, pa_proplist_free>;
using Operation = handle::Unique<pa_operation, pa_operation_unref>;

class PulseSession {
  public:
    PulseSession() : loop_(pa_mainloop_new()) {
        if (!loop_) return;
        const Proplist props(pa_proplist_new());
        pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, "GyroLune");
        context_.reset(pa_context_new_with_proplist(pa_mainloop_get_api(loop_.get()), "GyroLune",
                                                    props.get()));
        if (!context_) return;
        if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        bool settled = run_until(
            [&] {
                auto s = pa_context_get_state(context_.get());
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            },
            kConnectLimit);
        ready_ = settled && pa_context_get_state(context_.get()) == PA_CONTEXT_READY;
    }

    bool ready() const { return ready_; }
    pa_context* context() { return context_.get(); }

    // Iterates the loop until `done` holds or `limit` has passed; false on timeout or a lost
    // server.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        auto deadline = Clock::now() + limit;
        while (!done()) {
            auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            if (pa_mainloop_prepare(
                    loop_.get(), static_cast<int>(std::min<long long>(left.count(), 100'000))) < 0)
                return false;
            if (pa_mainloop_poll(loop_.get()) < 0) return false;
            if (pa_mainloop_dispatch(loop_.get()) < 0) return false;
            if (context_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())))
                return done();
        }
        return true;
    }

    // Waits for an operation; true when it completed in time.
    bool wait(pa_operation* started) {
        const Operation op(started);
        if (!op) return false;
        bool finished =
            run_until([&] { return pa_operation_get_state(op.get()) != PA_OPERATION_RUNNING; },
                      kRequestLimit);
        if (!finished) pa_operation_cancel(op.get());
        return finished;
    }

  private:
    // The context goes before the loop it runs on.
    Mainloop loop_;
    Context context_;
    bool ready_ = false;
};

struct SinkState {
    bool found = false;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;
};

class PulseDevice : public OutputDevice {
  public:
    PulseDevice(std::unique_ptr<PulseSession> session, SinkState sink)
        : session_(std::move(session)), sink_(sink) {}

    std::optional<double> volume() override {
        if (!pa_cvolume_valid(&sink_.volume) || sink_.volume.channels == 0) return std::nullopt;
        return static_cast<double>(pa_cvolume_max(&sink_.volume)) / PA_VOLUME_NORM;
    }

    bool set_volume(double level) override {
        if (!pa_cvolume_valid(&sink_.volume) || level < 0 || !std::isfinite(level)) return false;
        pa_cvolume target = sink_.volume;
        auto raw = static_cast<pa_volume_t>(std::lround(level * PA_VOLUME_NORM));
        if (raw > PA_VOLUME_MAX) raw = PA_VOLUME_MAX;
        pa_cvolume_scale(&target, raw);  // the loudest channel gets `raw`, the balance stays
        if (!submit(pa_context_set_sink_volume_by_index(session_->context(), sink_.index, &target,
                                                        &PulseDevice::on_success, &ok_)))
            return false;
        sink_.volume = target;
        return true;
    }

    std::optional<bool> muted() override { return sink_.muted; }

    bool set_muted(bool muted) override {
        if (!submit(pa_context_set_sink_mute_by_index(
                session_->context(), sink_.index, muted ? 1 : 0, &PulseDevice::on_success, &ok_)))
            return false;
        sink_.muted = muted;
        return true;
    }

  private:
    static void on_success(pa_context*, int success, void* data) {
        *static_cast<bool*>(data) = success != 0;
    }

    bool submit(pa_operation* op) {
        ok_ = false;
        return session_->wait(op) && ok_;
    }

    std::unique_ptr<PulseSession> session_;
    SinkState sink_;
    bool ok_ = false;
};

class PulseAudio : public Audio {
  public:
    std::unique_ptr<OutputDevice> default_output() override {
        auto session = std::make_unique<PulseSession>();
        if (!session->ready()) return nullptr;

        std::string sink_name;
        auto* op = pa_context_get_server_info(
            session->context(),
            [](pa_context*, const pa_server_info* info, void* data) {
                if (info && info->default_sink_name)
                    *static_cast<std::string*>(data) = info->default_sink_name;
            },
            &sink_name);
        if (!session->wait(op) || sink_name.empty()) return nullptr;

        SinkState sink;
        op = pa_context_get_sink_info_by_name(
            session->context(), sink_name.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                if (eol || !info) return;
                auto* s = static_cast<SinkState*>(data);
                s->found = true;
                s->index = info->index;
                s->volume = info->volume;
                s->muted = info->mute != 0;
            },
            &sink);
        if (!session->wait(op) || !sink.found) return nullptr;
        return std::make_unique<PulseDevice>(std::move(session), sink);
    }
};

}  // namespace

std::unique_ptr<Audio> make_audio() {
    return std::make_unique<PulseAudio>();
}

}  // namespace gyrolune::platform::linux_system
