# The stroke listener's event source on X11 needs XInput2 (raw events) besides Xlib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GYROLUNE_STROKES REQUIRED IMPORTED_TARGET GLOBAL xi x11)

if(TARGET gyrolune_linux)
  target_link_libraries(gyrolune_linux PUBLIC PkgConfig::GYROLUNE_STROKES)
endif()
