# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds what a package needs, with a man page that names the screen settings
# where they were installed and renders cleanly.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(page ${PREFIX}/share/man/man1/xorcalc.1)
foreach(file bin/xorcalc share/man/man1/xorcalc.1 share/xorcalc/gbk.screenrc
             share/doc/xorcalc/LICENSE)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()

file(READ ${page} text)
string(FIND "${text}" "${PREFIX}/share/xorcalc/gbk.screenrc" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the man page does not name ${PREFIX}/share/xorcalc/gbk.screenrc")
endif()

# man-db's man reports rendering problems; other systems' man cannot.
execute_process(COMMAND man --version OUTPUT_VARIABLE version ERROR_QUIET)
if(version MATCHES "^man [0-9]")
  execute_process(COMMAND man --warnings -l ${page}
    RESULT_VARIABLE failed OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
  if(failed OR warnings OR NOT shown MATCHES "xorcalc")
    message(FATAL_ERROR "the man page does not render cleanly: ${warnings}")
  endif()
endif()
