#include "platform/linux/portal/portal_answers.h"

#include <glib.h>

#include <mutex>
#include <utility>

namespace gyrolune::platform::linux_portal {
namespace {

std::mutex mu;
PortalAnswers answers;
std::function<void()> listener;  // the main loop's

void tell(PortalOffer PortalAnswers::*which, PortalOffer offer) {
    {
        std::lock_guard lock(mu);
        if (answers.*which == offer) return;
        answers.*which = offer;
    }
    // Told on the main loop, whichever thread had the answer.
    if (g_main_context_is_owner(g_main_context_default())) {
        if (listener) listener();
        return;
    }
    g_idle_add(
        [](gpointer) -> gboolean {
            if (listener) listener();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

}  // namespace

PortalAnswers portal_answers() {
    std::lock_guard lock(mu);
    return answers;
}

void tell_remote_desktop_keys(PortalOffer offer) {
    tell(&PortalAnswers::remote_desktop_keys, offer);
}

void tell_global_shortcuts(PortalOffer offer) {
    tell(&PortalAnswers::global_shortcuts, offer);
}

void on_portal_answers(std::function<void()> told) {
    listener = std::move(told);
}

}  // namespace gyrolune::platform::linux_portal
