# Installs the build in BUILD into a scratch PREFIX and checks that the tree
# holds the program, its man pages, which render cleanly, and the licence.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(pages share/man/man1/xorcalc.1 share/man/zh_CN/man1/xorcalc.1)
foreach(file bin/xorcalc ${pages} share/doc/xorcalc/LICENSE)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()

# man-db's man reports rendering problems; other systems' man cannot. Each
# page is rendered where it is installed: man-db sets groff up for Chinese in
# a zh_CN folder.
execute_process(COMMAND man --version OUTPUT_VARIABLE version ERROR_QUIET)
foreach(page ${pages})
  if(version MATCHES "^man [0-9]")
    execute_process(COMMAND man --warnings -l ${PREFIX}/${page}
      RESULT_VARIABLE failed OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
    if(failed OR warnings OR NOT shown MATCHES "xorcalc")
      message(FATAL_ERROR "${page} does not render cleanly: ${warnings}")
    endif()
  endif()
endforeach()
