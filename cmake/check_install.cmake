# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds what installed_files.cmake lists and nothing else, then that the
# uninstall leaves only the folders that every prefix has; how the pages
# render is the man pages' test's.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected ${xorcalc_installed_files})
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the installed tree holds ${installed}, not ${expected}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -D PREFIX=${PREFIX}
  -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake RESULT_VARIABLE failed)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT left)
if(failed OR NOT left STREQUAL xorcalc_prefix_folders)
  message(FATAL_ERROR
    "the uninstall left ${left}, not ${xorcalc_prefix_folders}")
endif()
