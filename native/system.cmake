# System services on Linux: their libraries, the test X client and the integration tests of
# tests/linux/system/, which run in a process of their own (GLib reads the XDG folders once per
# process, and the tests give it fixture folders, a fake tool on PATH and a private sound server).
pkg_check_modules(GYROLUNE_SYSTEM REQUIRED IMPORTED_TARGET
  libpulse gio-2.0 gio-unix-2.0 gtk+-3.0 x11 xtst xcb wayland-client xkbcommon)

if(TARGET gyrolune_linux)
  target_link_libraries(gyrolune_linux PUBLIC PkgConfig::GYROLUNE_SYSTEM)
  if(GYROLUNE_UPDATER)
    pkg_check_modules(GYROLUNE_CURL REQUIRED IMPORTED_TARGET libcurl)
    target_link_libraries(gyrolune_linux PUBLIC PkgConfig::GYROLUNE_CURL)
  endif()
endif()
# Everything below serves the tests alone.
if(NOT BUILD_TESTING)
  return()
endif()

if(TARGET gyrolune_linux)
  add_executable(gyrolune_test_x_client ${PROJECT_SOURCE_DIR}/tools/test_x_client.cpp)
  target_link_libraries(gyrolune_test_x_client PRIVATE PkgConfig::GYROLUNE_SYSTEM)

  file(GLOB system_linux_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/system/*.cpp)
  if(system_linux_tests)
    add_executable(gyrolune_system_linux_tests ${system_linux_tests})
    target_link_libraries(gyrolune_system_linux_tests PRIVATE gyrolune_linux gyrolune_core GTest::gtest)
    target_compile_definitions(gyrolune_system_linux_tests PRIVATE
      GYROLUNE_TEST_X_CLIENT="$<TARGET_FILE:gyrolune_test_x_client>")
    add_dependencies(gyrolune_system_linux_tests gyrolune_test_x_client)
    add_test(NAME system_linux_services
      COMMAND ${PROJECT_SOURCE_DIR}/tools/with-display $<TARGET_FILE:gyrolune_system_linux_tests>)
    # Always a private display: these tests post keys and activate windows.
    set_tests_properties(system_linux_services PROPERTIES TIMEOUT 300 ENVIRONMENT "DISPLAY=")
  endif()
endif()

# The Wayland forms of the services, against a headless sway of their own (tests/wayland/services.sh;
# the test is skipped, status 77, where sway is not installed).
if(TARGET gyrolune_linux)
  file(GLOB wayland_linux_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/linux/wayland/*.cpp)
  if(wayland_linux_tests)
    add_executable(gyrolune_wayland_tests ${wayland_linux_tests})
    target_link_libraries(gyrolune_wayland_tests PRIVATE gyrolune_linux gyrolune_core GTest::gtest GTest::gtest_main)
    add_test(NAME wayland_services
      COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/services.sh $<TARGET_FILE:gyrolune_wayland_tests>)
    set_tests_properties(wayland_services PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
  endif()
endif()
