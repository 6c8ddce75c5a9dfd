// Applying a settings patch to a copy of the current value.
#include "recognizer/gestures.h"
#include "settings_store/store.h"

namespace gyrolune::settings_store {
namespace {

template <class T>
void replace(T& field, const std::optional<T>& patched) {
    if (patched) field = *patched;
}

}  // namespace

void prune_gesture_bindings(settings::Settings& settings) {
    std::erase_if(settings.gestureBindings, [&](const auto& binding) {
        return !recognizer::is_known_gesture(settings.customGestures, binding.first);
    });
}

settings::Settings apply_patch(const settings::Settings& current,
                               const settings::SettingsPatch& patch) {
    settings::Settings next = current.clone();
    replace(next.shortcut, patch.shortcut);
    replace(next.interactionMode, patch.interactionMode);
    replace(next.deadZone, patch.deadZone);
    replace(next.dragThreshold, patch.dragThreshold);
    replace(next.releaseToExecute, patch.releaseToExecute);
    replace(next.gestureEnabled, patch.gestureEnabled);
    replace(next.gestureModifier, patch.gestureModifier);
    if (patch.gestureBindings) {
        // Merged: a patch sets bindings but never removes one.
        for (const auto& [gesture, action] : *patch.gestureBindings)
            next.gestureBindings[gesture] = action;
    }
    replace(next.dialMenu, patch.dialMenu);
    replace(next.appDials, patch.appDials);
    if (patch.customGestures) {
        next.customGestures = *patch.customGestures;
        prune_gesture_bindings(next);
    }
    replace(next.skin, patch.skin);
    replace(next.launchHud, patch.launchHud);
    replace(next.checkUpdates, patch.checkUpdates);
    replace(next.tutorialCompleted, patch.tutorialCompleted);
    return next;
}

}  // namespace gyrolune::settings_store
