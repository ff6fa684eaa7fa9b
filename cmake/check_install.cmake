# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds the program, its man pages (the Chinese one in a folder named for
# the whole locale too, where WHOLE_LOCALE_FOLDER says so) and the licence;
# how the pages render
# is the man pages' test's.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(files bin/xorcalc share/man/man1/xorcalc.1 share/man/zh_CN/man1/xorcalc.1
  share/doc/xorcalc/LICENSE)
if(WHOLE_LOCALE_FOLDER)
  list(APPEND files share/man/zh_CN.UTF-8/man1/xorcalc.1)
endif()
foreach(file IN LISTS files)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()
