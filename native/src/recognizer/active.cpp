#include "recognizer/active.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace gyrolune::recognizer {
namespace {

struct Installed {
    std::shared_mutex lock;
    std::shared_ptr<const Recognizer> recognizer;
};

Installed& installed() {
    static Installed slot;
    return slot;
}

}  // namespace

void install(std::span<const CustomShape> custom) {
    auto fresh = std::make_shared<const Recognizer>(Recognizer::with_custom(custom));
    Installed& slot = installed();
    std::shared_ptr<const Recognizer> previous;
    {
        std::unique_lock guard(slot.lock);
        previous = std::exchange(slot.recognizer, std::move(fresh));
    }
    // `previous` is released here, outside the lock, in case this was its last holder.
}

std::shared_ptr<const Recognizer> active() {
    Installed& slot = installed();
    {
        std::shared_lock guard(slot.lock);
        if (slot.recognizer) return slot.recognizer;
    }
    auto fresh = std::make_shared<const Recognizer>(Recognizer::with_custom({}));
    std::unique_lock guard(slot.lock);
    if (!slot.recognizer) slot.recognizer = std::move(fresh);
    return slot.recognizer;
}

}  // namespace gyrolune::recognizer
