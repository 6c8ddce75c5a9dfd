# The Linux platform (GTK3, WebKitGTK 4.1, Xlib, gtk-layer-shell, AppIndicator), the embedded page, the gyrolune
# executable and the integration tests on a real (virtual) display.
pkg_check_modules(GYROLUNE_GTK REQUIRED IMPORTED_TARGET
  gtk+-3.0 gdk-x11-3.0 gdk-wayland-3.0 gtk-layer-shell-0 wayland-client webkit2gtk-4.1
  ayatana-appindicator3-0.1
  x11 xrandr xtst xext xi libbrotlidec)
pkg_check_modules(GYROLUNE_EMBED REQUIRED IMPORTED_TARGET libbrotlienc glib-2.0)

set(gyrolune_tools ${PROJECT_SOURCE_DIR}/tools)
set(gyrolune_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${gyrolune_generated})

# ---- the page embedder and the embedded page table
add_executable(embed_page ${gyrolune_tools}/embed_page.cpp)
target_link_libraries(embed_page PRIVATE PkgConfig::GYROLUNE_EMBED)

# The page files in their stored order.
set(GYROLUNE_PAGE_FILES
  index.html glass.js onboarding.js app.js skins.css dial.css
  motion.js model.js dial-render.js brand-mark.js styles.css onboarding.css)

# The embedded page is built from the tree page/ into the build folder (tools/build-page.mjs,
# esbuild), so the program always embeds what the tree holds now.
find_program(GYROLUNE_NODE node)
if(NOT GYROLUNE_NODE)
  message(FATAL_ERROR "Node.js (node) was not found; it builds the page from page/. "
    "Install it (scripts/setup does) or put it on PATH.")
endif()
set(gyrolune_esbuild ${PROJECT_SOURCE_DIR}/node_modules/esbuild/package.json)
if(NOT EXISTS ${gyrolune_esbuild})
  message(FATAL_ERROR "esbuild is not installed in node_modules/; it builds the page from page/. "
    "Run scripts/setup (npm ci) first.")
endif()
set(GYROLUNE_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
# Every file of the tree, globbed so that a module added or removed makes CMake look again.
file(GLOB_RECURSE gyrolune_page_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/page/*)
list(TRANSFORM GYROLUNE_PAGE_FILES PREPEND ${GYROLUNE_PAGE_DIR}/ OUTPUT_VARIABLE page_paths)
set(page_files ${GYROLUNE_PAGE_FILES})
add_custom_command(
  OUTPUT ${page_paths}
  COMMAND ${GYROLUNE_NODE} ${PROJECT_SOURCE_DIR}/tools/build-page.mjs ${GYROLUNE_PAGE_DIR}
  DEPENDS ${gyrolune_page_sources} ${PROJECT_SOURCE_DIR}/tools/build-page.mjs ${gyrolune_esbuild}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Building the page from page/"
  VERBATIM)

add_custom_command(
  OUTPUT ${gyrolune_generated}/embedded_page.cpp
  COMMAND embed_page ${gyrolune_generated}/embedded_page.cpp ${GYROLUNE_PAGE_DIR} ${page_files}
  DEPENDS embed_page ${page_paths}
  COMMENT "Embedding the page (${GYROLUNE_PAGE_DIR})"
  VERBATIM)
add_library(gyrolune_page STATIC ${gyrolune_generated}/embedded_page.cpp)
target_link_libraries(gyrolune_page PUBLIC gyrolune_core)

# ---- the Linux platform
include(${CMAKE_CURRENT_SOURCE_DIR}/wayland_protocols.cmake)
add_library(gyrolune_linux STATIC ${linux_sources})
target_link_libraries(gyrolune_linux PUBLIC gyrolune_core PkgConfig::GYROLUNE_GTK Threads::Threads)
target_link_libraries(gyrolune_linux PRIVATE wayland_protocol_virtual-keyboard-unstable-v1
  wayland_protocol_wlr-foreign-toplevel-management-unstable-v1 wayland_protocol_wlr-screencopy-unstable-v1)

# ---- the executable (its entry point lands with the process start)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)
  add_executable(gyrolune ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)
  target_link_libraries(gyrolune PRIVATE gyrolune_linux gyrolune_page gyrolune_core)
  set_target_properties(gyrolune PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

  # The same program built to take an update endpoint, key and certificate authority from its
  # environment, for the end-to-end update test. It is never installed; the shipped program only
  # knows the build settings and the system's authorities.
  add_executable(gyrolune_update_test_app ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)
  target_link_libraries(gyrolune_update_test_app PRIVATE gyrolune_linux gyrolune_page gyrolune_core)
  target_compile_definitions(gyrolune_update_test_app PRIVATE GYROLUNE_TEST_UPDATE_TRUST)
  set_target_properties(gyrolune_update_test_app PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endif()

# Everything below serves the tests alone.
if(NOT BUILD_TESTING)
  return()
endif()

# ---- the frame rig of the end-to-end tests (tests/e2e/frames_*.test.sh), beside the program
pkg_check_modules(GYROLUNE_RIG REQUIRED IMPORTED_TARGET x11 xtst xext)
add_executable(frame_rig ${gyrolune_tools}/frame_rig.cpp)
target_link_libraries(frame_rig PRIVATE PkgConfig::GYROLUNE_RIG)
set_target_properties(frame_rig PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# ---- a pointer for a Wayland seat without one (tools/with-sway has no input devices), for the
# Wayland end-to-end tests
add_executable(virtual_pointer ${gyrolune_tools}/virtual_pointer.cpp)
target_link_libraries(virtual_pointer PRIVATE wayland_protocol_wlr-virtual-pointer-unstable-v1)
set_target_properties(virtual_pointer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# ---- the screen as sway's outputs show it, frame by frame, for the Wayland figures
# (tests/perf/run --wayland)
add_executable(perf_wl_probe ${gyrolune_tools}/perf_wl_probe.cpp)
target_link_libraries(perf_wl_probe PRIVATE wayland_protocol_wlr-screencopy-unstable-v1)
set_target_properties(perf_wl_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# ---- KWin's fake input and its screenshots, for the KWin Wayland end-to-end tests
# (tools/with-kwin-wayland)
add_executable(kwin_fake_input ${gyrolune_tools}/kwin_fake_input.cpp)
target_link_libraries(kwin_fake_input PRIVATE wayland_protocol_fake-input)
set_target_properties(kwin_fake_input PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
pkg_check_modules(GYROLUNE_KWIN_SHOT REQUIRED IMPORTED_TARGET gio-unix-2.0 cairo)
add_executable(kwin_screenshot ${gyrolune_tools}/kwin_screenshot.cpp)
target_link_libraries(kwin_screenshot PRIVATE PkgConfig::GYROLUNE_KWIN_SHOT)
set_target_properties(kwin_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# ---- a tray host and a notification server on the session bus, for the end-to-end tests
pkg_check_modules(GYROLUNE_STAND_IN REQUIRED IMPORTED_TARGET gio-2.0)
add_executable(desktop_stand_in ${gyrolune_tools}/desktop_stand_in.cpp
  ${gyrolune_tools}/stand_in_shortcuts.cpp ${gyrolune_tools}/stand_in_remote_desktop.cpp
  ${gyrolune_tools}/stand_in_screenshot.cpp)
target_link_libraries(desktop_stand_in PRIVATE PkgConfig::GYROLUNE_STAND_IN)
set_target_properties(desktop_stand_in PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# ---- releases that cannot start, for the update tests and the end-to-end update test
# (build/update-fixtures): one needs a library that is built elsewhere and found by no loader, one
# passes the start probe and fails every real start.
set(update_fixtures ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/updates/fixtures)
add_library(gyrolune_missing_library SHARED ${update_fixtures}/missing_library.cpp)
set_target_properties(gyrolune_missing_library PROPERTIES OUTPUT_NAME gyrolune_missing SOVERSION 99
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/missing-library)
add_executable(release_needs_missing_library ${update_fixtures}/needs_missing_library.cpp)
add_executable(release_fails_after_probe ${update_fixtures}/fails_after_probe.cpp)
target_link_libraries(release_needs_missing_library PRIVATE gyrolune_missing_library)
foreach(fixture release_needs_missing_library release_fails_after_probe)
  target_include_directories(${fixture} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set_target_properties(${fixture} PROPERTIES SKIP_BUILD_RPATH TRUE
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/update-fixtures)
endforeach()

# ---- the update transport and install on Linux, against a local HTTPS server (no display)
file(GLOB update_linux_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/updates/*.cpp)
if(update_linux_tests)
  add_executable(gyrolune_update_linux_tests ${update_linux_tests})
  target_link_libraries(gyrolune_update_linux_tests PRIVATE
    gyrolune_linux gyrolune_fake gyrolune_core GTest::gtest_main)
  add_dependencies(gyrolune_update_linux_tests
    gyrolune_update_test_app release_needs_missing_library release_fails_after_probe)
  target_compile_definitions(gyrolune_update_linux_tests PRIVATE
    GYROLUNE_SERVE_HTTPS="${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/updates/serve_https.py"
    GYROLUNE_TEST_PROGRAM="$<TARGET_FILE:gyrolune_update_test_app>"
    GYROLUNE_NEEDS_MISSING_LIBRARY="$<TARGET_FILE:release_needs_missing_library>"
    GYROLUNE_FAILS_AFTER_PROBE="$<TARGET_FILE:release_fails_after_probe>")
  include(GoogleTest)
  gtest_discover_tests(gyrolune_update_linux_tests TEST_PREFIX "linux.updates." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endif()

# ---- integration tests on the real platform, each run on a virtual display
file(GLOB linux_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/*.cpp)
if(linux_tests)
  file(GLOB linux_test_page CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/page/*)
  set(test_page_files "")
  foreach(p ${linux_test_page})
    get_filename_component(n ${p} NAME)
    list(APPEND test_page_files ${n})
  endforeach()
  add_custom_command(
    OUTPUT ${gyrolune_generated}/test_page.cpp
    COMMAND embed_page --namespace gyrolune::testing --function test_page
            ${gyrolune_generated}/test_page.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/page ${test_page_files}
    DEPENDS embed_page ${linux_test_page}
    COMMENT "Embedding the integration test page"
    VERBATIM)
  add_executable(gyrolune_linux_tests ${linux_tests} ${gyrolune_generated}/test_page.cpp)
  target_link_libraries(gyrolune_linux_tests PRIVATE
    gyrolune_linux gyrolune_page gyrolune_core PkgConfig::GYROLUNE_EMBED GTest::gtest_main)
  string(REPLACE ";" "," page_files_csv "${GYROLUNE_PAGE_FILES}")
  target_compile_definitions(gyrolune_linux_tests PRIVATE
    GYROLUNE_PAGE_DIR="${GYROLUNE_PAGE_DIR}" GYROLUNE_PAGE_FILES="${page_files_csv}"
    GYROLUNE_STAND_IN="$<TARGET_FILE:desktop_stand_in>")
  add_dependencies(gyrolune_linux_tests desktop_stand_in)
  # Every case runs as its own process on a display of its own (Xvfb + openbox + D-Bus session), so
  # cases that grab keys, move the focus or change the keymap can run in parallel.
  set_property(TARGET gyrolune_linux_tests PROPERTY CROSSCOMPILING_EMULATOR ${gyrolune_tools}/with-display --private)
  include(GoogleTest)
  gtest_discover_tests(gyrolune_linux_tests TEST_PREFIX "linux." DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 180)
endif()
