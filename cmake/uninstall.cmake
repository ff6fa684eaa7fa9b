# Removes what `cmake --install` put under PREFIX, and each folder on the
# way to it that is left empty, up to PREFIX itself.
#
# Usage: cmake -D PREFIX=FOLDER -P cmake/uninstall.cmake
if(NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -D PREFIX=FOLDER -P cmake/uninstall.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
get_filename_component(prefix ${PREFIX} ABSOLUTE)
foreach(file IN LISTS xorcalc_installed_files)
  file(REMOVE ${prefix}/${file})
  get_filename_component(folder ${prefix}/${file} DIRECTORY)
  while(NOT folder STREQUAL prefix AND IS_DIRECTORY ${folder})
    file(GLOB left ${folder}/* ${folder}/.*)
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()
