# The Wayland protocols beyond the core one (native/protocols/*.xml, vendored with their origin and
# licence): wayland-scanner makes each a client header and its interface tables, one small library
# per protocol, so a program links only those it speaks.
#
#   target_link_libraries(x PRIVATE wayland_protocol_wlr-screencopy-unstable-v1)
#   #include <wlr-screencopy-unstable-v1-client-protocol.h>
find_program(GYROLUNE_WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(GYROLUNE_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)

set(gyrolune_protocols ${CMAKE_CURRENT_SOURCE_DIR}/protocols)
set(gyrolune_protocol_headers ${CMAKE_CURRENT_BINARY_DIR}/generated/wayland)
file(MAKE_DIRECTORY ${gyrolune_protocol_headers})

file(GLOB gyrolune_protocol_files CONFIGURE_DEPENDS ${gyrolune_protocols}/*.xml)
foreach(xml ${gyrolune_protocol_files})
  get_filename_component(name ${xml} NAME_WE)
  set(header ${gyrolune_protocol_headers}/${name}-client-protocol.h)
  set(code ${gyrolune_protocol_headers}/${name}-protocol.c)
  add_custom_command(
    OUTPUT ${header} ${code}
    COMMAND ${GYROLUNE_WAYLAND_SCANNER} --strict client-header ${xml} ${header}
    COMMAND ${GYROLUNE_WAYLAND_SCANNER} --strict private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the client of ${name}"
    VERBATIM)
  add_library(wayland_protocol_${name} STATIC ${header} ${code})
  target_include_directories(wayland_protocol_${name} SYSTEM PUBLIC ${gyrolune_protocol_headers})
  target_link_libraries(wayland_protocol_${name} PUBLIC PkgConfig::GYROLUNE_WAYLAND_CLIENT)
endforeach()
