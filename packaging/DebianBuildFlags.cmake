# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on:
# fortified library calls, the strong stack protector, format checks, and a read-only relocation
# table bound at start-up (relro, bind-now). Every target of an optimised build gets them, so
# the programs the package ships are built the way Debian builds its own. Optimisation, debug
# information and path maps stay with the build type; a Debug build (fortify needs optimisation)
# and the sanitizer and fuzz builds go without.
option(SLIDELIFTER_DEBIAN_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(_slidelifter_optimised_types Release RelWithDebInfo MinSizeRel)
if(NOT SLIDELIFTER_DEBIAN_HARDENING OR NOT DPKG_BUILDFLAGS OR SLIDELIFTER_SANITIZE
   OR SLIDELIFTER_FUZZ OR NOT CMAKE_BUILD_TYPE IN_LIST _slidelifter_optimised_types)
  message(STATUS "Debian hardening flags: off")
  return()
endif()

# The flags of one dpkg-buildflags variable that harden the code, in their order.
function(slidelifter_hardening_flags variable result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags INCLUDE REGEX
       "^(-D_FORTIFY_SOURCE=.*|-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-Wformat.*|-Werror=format-security|-Wl,-z,(relro|now))$")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

slidelifter_hardening_flags(CPPFLAGS _slidelifter_cppflags)
slidelifter_hardening_flags(CXXFLAGS _slidelifter_cxxflags)
slidelifter_hardening_flags(LDFLAGS _slidelifter_ldflags)
add_compile_options(${_slidelifter_cppflags} ${_slidelifter_cxxflags})
add_link_options(${_slidelifter_ldflags})
list(JOIN _slidelifter_cppflags " " _slidelifter_shown)
foreach(_slidelifter_flag IN LISTS _slidelifter_cxxflags _slidelifter_ldflags)
  string(APPEND _slidelifter_shown " ${_slidelifter_flag}")
endforeach()
message(STATUS "Debian hardening flags: ${_slidelifter_shown}")
