# The Debian package is compiled and linked with the flags the distribution
# asks of every package (dpkg-buildflags: fortified functions, the stack
# protector, a read-only relocation table bound at start), added before the
# build type's own so that -O3 and -DNDEBUG still win. The hardening
# dpkg-buildflags leaves off by default, bindnow among them, is asked for
# too; DEB_BUILD_MAINT_OPTIONS from the environment can still take it away.
option(STOWBIN_DISTRIBUTION_FLAGS "Compile and link with the flags dpkg-buildflags gives" OFF)
if(NOT STOWBIN_DISTRIBUTION_FLAGS)
  return()
endif()

find_program(STOWBIN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# distribution_flag(VAR NAME): VAR is dpkg-buildflags' NAME, on one line.
function(distribution_flag var name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
            ${STOWBIN_DPKG_BUILDFLAGS} --get ${name}
    # Its -ffile-prefix-map takes the folder it runs in for the source tree.
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

distribution_flag(cppflags CPPFLAGS)
distribution_flag(cflags CFLAGS)
distribution_flag(cxxflags CXXFLAGS)
distribution_flag(ldflags LDFLAGS)
message(STATUS "Distribution flags: ${cppflags} ${cxxflags} / ${ldflags}")
string(APPEND CMAKE_C_FLAGS " ${cppflags} ${cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${ldflags}")
endforeach()
