# The version information and the manifest every Windows program carries,
# made from the project's one version number so that neither is kept by hand.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE STOWBIN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT STOWBIN_COPYRIGHT)
  message(FATAL_ERROR "LICENSE names no copyright holder")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE)

# stowbin_windows_resources(<target> <description> <manifest template>)
# writes the target's version_info.rc and its manifest into its build folder,
# where the target's own resource script includes them.
function(stowbin_windows_resources target description manifest_template)
  set(STOWBIN_FILE_DESCRIPTION "${description}")
  set(STOWBIN_ORIGINAL_FILENAME "${target}.exe")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${out}/version_info.rc @ONLY)
  configure_file(${manifest_template} ${out}/${target}.exe.manifest @ONLY)
  # windres looks for the files a script names in its include folders too.
  target_include_directories(${target} PRIVATE ${out})
endfunction()
