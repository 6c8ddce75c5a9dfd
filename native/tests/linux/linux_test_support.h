// Shared pieces of the integration tests on the real platform: the display, waiting on the GLib
// main loop, a host over a test page table, and X clients of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/app/linux_application.h"
#include "platform/manifest.h"

namespace gyrolune::testing {

// The test page (tests/linux/page/), embedded at build time.
std::span<const platform::PageAsset> test_page();

// Runs the default main context until `done` answers true; false after `timeout`, by default two
// minutes: three web views booting on a busy two-core machine take tens of seconds.
bool spin_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(120));
// Runs the default main context for a while.
void spin_for(std::chrono::milliseconds duration);

// Skips the test when there is no X display to run on.
#define GYROLUNE_REQUIRE_DISPLAY()                                          \
    do {                                                                    \
        auto opened = ::gyrolune::platform::linux_host::open_display();     \
        if (!opened.ok()) GTEST_SKIP() << "no display: " << opened.error(); \
    } while (0)

// The real page table followed by the test page, for a host that serves both.
std::vector<platform::PageAsset> real_and_test_assets();

// The application's manifest with every window showing `page` of the test table.
platform::Manifest test_manifest(const std::vector<platform::PageAsset>& assets,
                                 const std::string& page);

// A file of the page folder src/, byte for byte.
std::string read_page_file(const std::string& name);

}  // namespace gyrolune::testing
