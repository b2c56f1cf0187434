# Wayland protocols as C: each description turned by wayland-scanner into a client header and
# its code, at build time (the caller has found WAYLAND: wayland-client), from the packages that install them: wayland-protocols (stable/...,
# unstable/...), and the wlroots protocols (wlr:NAME.xml), which Debian ships with the Rust
# crate's sources (librust-wayland-protocols-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(scanner wayland-scanner wayland_scanner)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(protocols wayland-protocols pkgdatadir)
# Kept for every folder that makes protocols' code (the tests' helpers too).
set(GYRELL_WAYLAND_SCANNER ${scanner} CACHE INTERNAL "")
set(GYRELL_WAYLAND_PROTOCOLS_DIR ${protocols} CACHE INTERNAL "")
if(NOT GYRELL_WLR_PROTOCOLS_DIR)
  file(GLOB wlr_dirs /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable)
  list(SORT wlr_dirs COMPARE NATURAL ORDER DESCENDING)
  list(GET wlr_dirs 0 wlr_dir)
  set(GYRELL_WLR_PROTOCOLS_DIR "${wlr_dir}" CACHE PATH
      "Where the wlroots protocols' descriptions lie (wlr-layer-shell-unstable-v1.xml)")
endif()

# gyrell_wayland_protocols(TARGET DESCRIPTION...): a static library of the protocols' code, its
# headers (NAME-client-protocol.h) on its users' include path.
function(gyrell_wayland_protocols target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out})
  set(sources)
  foreach(description ${ARGN})
    if(description MATCHES "^wlr:(.*)$")
      set(xml ${GYRELL_WLR_PROTOCOLS_DIR}/${CMAKE_MATCH_1})
    else()
      set(xml ${GYRELL_WAYLAND_PROTOCOLS_DIR}/${description})
    endif()
    if(NOT EXISTS ${xml})
      message(FATAL_ERROR "The Wayland protocol description ${xml} is missing "
                          "(scripts/bootstrap installs wayland-protocols and "
                          "librust-wayland-protocols-dev)")
    endif()
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
      COMMAND ${GYRELL_WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
      COMMAND ${GYRELL_WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml}
      VERBATIM)
    list(APPEND sources ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  endforeach()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  target_include_directories(${target} SYSTEM PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND)
endfunction()
