// A host over the real page table and the test page, with every window showing the test page and a
// command handler that records what the pages report.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "json/json.h"
#include "linux_test_support.h"
#include "platform/linux/host/linux_host.h"

namespace gyrolune::testing {

struct Report {
    std::string window;  // the window the host says called
    std::string what;
    json::Value data;
};

// The rejection text of the test command "fail_with_text": quotes, a line feed and markup must
// reach the page exactly.
inline constexpr std::string_view kFailureText = "失败：\"原因\"\n第二行 <b>&amp;</b> \\";

class PageHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GYROLUNE_REQUIRE_DISPLAY();
        assets_ = real_and_test_assets();
        manifest_ = test_manifest(assets_, "bridge.html");
        host_ = std::make_unique<platform::linux_host::LinuxHost>(
            manifest_, [this](int code) { exit_code_ = code; });
        host_->set_command_handler([this](platform::CommandCall& call) { return handle(call); });
        host_->create_windows();
    }

    void TearDown() override {
        for (auto& t : workers_) t.join();
        host_.reset();
    }

    bool handle(platform::CommandCall& call) {
        ++calls_;
        if (call.name == "report") {
            auto args = json::parse(call.arguments);
            Report r{call.window, "", json::Value()};
            if (args.ok() && args->is_object()) {
                if (const json::Value* w = args->find("what"); w && w->is_string())
                    r.what = w->as_string();
                if (const json::Value* d = args->find("data")) r.data = *d;
            }
            reports_.push_back(std::move(r));
            call.reply(std::string("null"));
            return true;
        }
        if (call.name == "echo") {
            call.reply(call.arguments);
            return true;
        }
        if (call.name == "fail_with_text") {
            call.reply(fail(std::string(kFailureText)));
            return true;
        }
        if (call.name == "answer_later") {
            // Answered from another thread: the host brings the answer to the main thread.
            workers_.emplace_back([reply = call.reply] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                reply(std::string("\"late\""));
            });
            return true;
        }
        return false;
    }

    std::vector<const Report*> reports(std::string_view what, std::string_view window = {}) const {
        std::vector<const Report*> out;
        for (const auto& r : reports_)
            if (r.what == what && (window.empty() || r.window == window)) out.push_back(&r);
        return out;
    }

    bool wait_for(std::string_view what, size_t count = 1, std::string_view window = {}) {
        return spin_until([&] { return reports(what, window).size() >= count; });
    }

    bool all_ready() {
        return wait_for("ready", 1, "main") && wait_for("ready", 1, "settings") &&
               wait_for("ready", 1, "tutorial");
    }

    std::vector<platform::PageAsset> assets_;
    platform::Manifest manifest_;
    std::unique_ptr<platform::linux_host::LinuxHost> host_;
    std::vector<Report> reports_;
    std::vector<std::thread> workers_;
    std::optional<int> exit_code_;
    int calls_ = 0;
};

}  // namespace gyrolune::testing
