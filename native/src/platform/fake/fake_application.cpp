#include "platform/fake/fake_application.h"

namespace gyrolune::platform {

namespace {

std::vector<std::string> labels_of(const Manifest& manifest) {
    std::vector<std::string> labels;
    for (const auto& w : manifest.windows) labels.push_back(w.label);
    if (labels.empty())
        labels = {std::string(kMainWindow), std::string(kSettingsWindow),
                  std::string(kTutorialWindow)};
    return labels;
}

}  // namespace

FakeApplication::FakeApplication() : FakeApplication(Manifest{}) {}

FakeApplication::FakeApplication(const Manifest& manifest) : host_(labels_of(manifest)) {
    for (const auto& w : manifest.windows) {
        FakeWindow& fw = host_.window(w.label);
        fw.size = {w.width, w.height};
        fw.always_on_top = w.always_on_top;
        fw.focusable = true;
        fw.visible = false;
    }
}

int FakeApplication::run(std::function<void()> setup) {
    if (setup) setup();
    setup_ran_ = true;
    settle();
    return host_.exit_code().value_or(0);
}

int FakeApplication::settle() {
    int total = 0;
    for (;;) {
        int ran = executor_.run_pending() + host_.drain();
        if (ran == 0) return total;
        total += ran;
    }
}

}  // namespace gyrolune::platform
