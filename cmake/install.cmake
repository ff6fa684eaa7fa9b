# What `cmake --install` puts where, and the steps that the package formats
# (package_*.cmake) lay out their own trees with.
include(GNUInstallDirs)

# The man page in `language`, en or zh_CN (in UTF-8), installed in
# `destination` as `name`, compressed as Debian wants its documentation
# (at most, and without a time stamp) where `compressed` is given.
function(install_man_page language destination name)
  if(language STREQUAL "en")
    set(source ${PROJECT_SOURCE_DIR}/doc/xorcalc.1.in)
  else()
    set(source ${PROJECT_SOURCE_DIR}/doc/xorcalc.${language}.1.in)
  endif()
  set(man_page ${PROJECT_BINARY_DIR}/man/${language}/xorcalc.1)
  configure_file(${source} ${man_page} @ONLY)
  if("compressed" IN_LIST ARGN)
    install_compressed(${man_page} ${destination} ${name})
  else()
    install(FILES ${man_page} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

# Installs `file` in `destination` as `name`.gz, compressed at most and
# without a time stamp.
function(install_compressed file destination name)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${destination}/${name}.gz)
  install(CODE "
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/compressed/${destination})
    execute_process(COMMAND gzip -9n -c ${file}
      OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
  ")
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# A text installed as every Notepad shows it: CR LF line ends, exactly one to
# a line whatever the checkout gave them, and a UTF-8 byte order mark where
# the text is not ASCII; @PROJECT_VERSION@ becomes the project's version.
function(install_windows_text source name)
  file(READ ${PROJECT_SOURCE_DIR}/${source} content)
  string(CONFIGURE "${content}" content @ONLY)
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

# On Windows, one folder, as Windows users unpack it: the program, a short
# text on how to run it and the licence.
function(install_windows_folder)
  install(TARGETS xorcalc RUNTIME DESTINATION .)
  install_windows_text(doc/windows-readme.txt README.txt)
  install_windows_text(LICENSE LICENSE)
endfunction()

if(XORCALC_PACKAGE)
  include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
elseif(WIN32)
  install_windows_folder()
else()
  install(TARGETS xorcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install_man_page(en ${CMAKE_INSTALL_MANDIR}/man1 xorcalc.1)
  install_man_page(zh_CN ${CMAKE_INSTALL_MANDIR}/zh_CN/man1 xorcalc.1)
  # FreeBSD's man, which macOS 13 and later have too, takes a locale's
  # pages only from a folder named for the whole locale.
  include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
  if("share/man/zh_CN.UTF-8/man1/xorcalc.1" IN_LIST xorcalc_installed_files)
    install_man_page(zh_CN ${CMAKE_INSTALL_MANDIR}/zh_CN.UTF-8/man1
      xorcalc.1)
  endif()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/xorcalc)
  # An install as root (sudo) rewrites this list of what it installed, which
  # then stays the user's, as a later install of the user's own
  # (--prefix ~/.local) must write it too.
  file(TOUCH ${PROJECT_BINARY_DIR}/install_manifest.txt)
  if(XORCALC_TESTS)
    xorcalc_add_test(install_test ${CMAKE_COMMAND}
      -DBUILD=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-test
      -P ${PROJECT_SOURCE_DIR}/cmake/check_install.cmake)
  endif()
endif()
