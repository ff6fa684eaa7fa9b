# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds the program, its man pages and the licence; how the pages render
# is the man pages' test's.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file bin/xorcalc share/man/man1/xorcalc.1
    share/man/zh_CN/man1/xorcalc.1 share/doc/xorcalc/LICENSE)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()
