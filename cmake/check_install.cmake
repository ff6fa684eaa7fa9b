# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds what a package needs, with a man page that renders cleanly.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file bin/xorcalc share/man/man1/xorcalc.1 share/xorcalc/gbk.screenrc)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()

find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${MAN} --warnings -l ${PREFIX}/share/man/man1/xorcalc.1
    RESULT_VARIABLE failed OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
  if(failed OR warnings OR NOT page MATCHES "xorcalc")
    message(FATAL_ERROR "the man page does not render cleanly: ${warnings}")
  endif()
endif()
