# Removes what `cmake --install` put under PREFIX, and the folders of its
# own that it leaves empty there; the folders that every prefix has
# (installed_files.cmake) stay.
#
# Usage: cmake -D PREFIX=FOLDER -P cmake/uninstall.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -D PREFIX=FOLDER -P cmake/uninstall.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
get_filename_component(prefix ${PREFIX} ABSOLUTE)
set(kept ${prefix})
foreach(folder IN LISTS xorcalc_prefix_folders)
  list(APPEND kept ${prefix}/${folder})
endforeach()
foreach(file IN LISTS xorcalc_installed_files)
  file(REMOVE ${prefix}/${file})
  get_filename_component(folder ${prefix}/${file} DIRECTORY)
  while(NOT folder IN_LIST kept AND IS_DIRECTORY ${folder})
    file(GLOB left ${folder}/* ${folder}/.*)
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()
