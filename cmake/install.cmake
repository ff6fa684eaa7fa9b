# What `cmake --install` and the packages put where.
include(GNUInstallDirs)

if(WIN32)
  # One folder, as Windows users unpack it: the program, a short text on how
  # to run it and the licence, both as every Notepad shows them: CR LF line
  # ends, exactly one to a line whatever the checkout gave them, and a UTF-8
  # byte order mark where the text is not ASCII.
  install(TARGETS xorcalc RUNTIME DESTINATION .)
  function(install_windows_text source name)
    file(READ ${PROJECT_SOURCE_DIR}/${source} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    string(HEX "${content}" bytes)
    if(bytes MATCHES "^([0-7][0-9a-f])*[89a-f][0-9a-f]")
      string(ASCII 239 187 191 byte_order_mark)
      string(PREPEND content "${byte_order_mark}")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/${name} "${content}")
    install(FILES ${PROJECT_BINARY_DIR}/${name} DESTINATION .)
  endfunction()
  install_windows_text(doc/windows-readme.txt README.txt)
  install_windows_text(LICENSE LICENSE)
  return()
endif()

# Installs `file` in `destination` as `name`.gz, compressed as Debian wants
# its documentation: at most, and without a time stamp.
function(install_compressed file destination name)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${destination}/${name}.gz)
  install(CODE "
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/compressed/${destination})
    execute_process(COMMAND gzip -9n -c ${file}
      OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
  ")
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# The man page in `language`, en or zh_CN (in UTF-8), installed in
# `destination` as `name`. It names the screen settings in `datadir`, which
# is known only at install time: `--prefix` may differ from the configured
# one.
function(install_man_page language datadir destination name)
  if(language STREQUAL "en")
    set(source ${PROJECT_SOURCE_DIR}/doc/xorcalc.1.in)
  else()
    set(source ${PROJECT_SOURCE_DIR}/doc/xorcalc.${language}.1.in)
  endif()
  set(man_page ${PROJECT_BINARY_DIR}/man/${language}/xorcalc.1)
  install(CODE "
    set(XORCALC_DATADIR \"${datadir}\")
    configure_file(${source} ${man_page} @ONLY)
  ")
  if(XORCALC_PACKAGE STREQUAL "deb")
    install_compressed(${man_page} ${destination} ${name})
  else()
    install(FILES ${man_page} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

if(XORCALC_PACKAGE STREQUAL "tgz")
  # One folder, as the static tarballs of ripgrep and its kin: the program,
  # the read-mes and the licence, and in doc/ the man pages and the screen
  # settings they name.
  install(TARGETS xorcalc RUNTIME DESTINATION .)
  install_man_page(en doc doc xorcalc.1)
  install_man_page(zh_CN doc doc xorcalc.zh_CN.1)
  install(FILES doc/gbk.screenrc DESTINATION doc)
  install(FILES README.md README.zh-CN.md LICENSE DESTINATION .)
  return()
endif()

install(TARGETS xorcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(datadir ${CMAKE_INSTALL_DATADIR}/xorcalc)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/xorcalc)
install_man_page(en "\${CMAKE_INSTALL_PREFIX}/${datadir}"
  ${CMAKE_INSTALL_MANDIR}/man1 xorcalc.1)
install_man_page(zh_CN "\${CMAKE_INSTALL_PREFIX}/${datadir}"
  ${CMAKE_INSTALL_MANDIR}/zh_CN/man1 xorcalc.1)
if(XORCALC_PACKAGE STREQUAL "deb")
  # The changelog compressed too, and the licence as the copyright file.
  install_compressed(${PROJECT_SOURCE_DIR}/doc/changelog ${docdir} changelog)
  install(FILES doc/copyright DESTINATION ${docdir})
  install(FILES doc/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME xorcalc)
else()
  install(FILES LICENSE DESTINATION ${docdir})
endif()
install(FILES doc/gbk.screenrc DESTINATION ${datadir})

if(XORCALC_TESTS)
  xorcalc_add_test(install_test ${CMAKE_COMMAND}
    -DBUILD=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-test
    -P ${PROJECT_SOURCE_DIR}/cmake/check_install.cmake)
endif()
