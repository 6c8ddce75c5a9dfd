// Puts the Linux system services together.
#include "platform/linux/display/session_kind.h"
#include "platform/linux/system/system_parts.h"

namespace gyrolune::platform {
namespace {

class LinuxSystem : public System {
  public:
    LinuxSystem()
        : main_thread_(std::this_thread::get_id()),
          session_(linux_host::current_session()),
          apps_(linux_system::make_apps()),
          audio_(linux_system::make_audio()),
          opener_(linux_system::make_opener(*apps_, main_thread_)),
          keys_(session_.wayland() ? linux_system::make_wayland_keys(linux_system::make_keys(),
                                                                     key_route(session_))
                                   : linux_system::make_keys()),
          front_(make_front_app(front_route(session_), *apps_)),
          tools_(linux_system::make_tool_runner()),
          picker_(linux_system::make_picker(main_thread_)),
          files_(linux_system::make_file_watcher()) {}

    Opener& opener() override { return *opener_; }
    Audio& audio() override { return *audio_; }
    Keys& keys() override { return *keys_; }
    FrontApp& front_app() override { return *front_; }
    ToolRunner& tools() override { return *tools_; }
    Apps& apps() override { return *apps_; }
    Picker& picker() override { return *picker_; }
    FileWatcher& files() override { return *files_; }
    std::string real_home() override { return linux_system::real_home(); }
    std::string user_dirs_text() override { return linux_system::user_dirs_text(); }

  private:
    static std::unique_ptr<FrontApp> make_front_app(FrontRoute route, Apps& apps) {
        switch (route) {
            case FrontRoute::x11:
                return linux_system::make_front_app(apps);
            case FrontRoute::foreign_toplevels:
                return linux_system::make_wayland_front_app(apps);
            case FrontRoute::none:
                return linux_system::make_unknown_front_app();
        }
        return linux_system::make_unknown_front_app();
    }

    std::thread::id main_thread_;
    SessionOffer session_;  // as the services were made
    std::unique_ptr<Apps> apps_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Opener> opener_;
    std::unique_ptr<Keys> keys_;
    std::unique_ptr<FrontApp> front_;
    std::unique_ptr<ToolRunner> tools_;
    std::unique_ptr<Picker> picker_;
    std::unique_ptr<FileWatcher> files_;
};

}  // namespace

std::unique_ptr<System> build_system() {
    return std::make_unique<LinuxSystem>();
}

}  // namespace gyrolune::platform
