# The Debian package, for amd64, or for arm64 when cross-built: the program
# in /usr/bin, its man pages, copyright file and changelog as Debian lays
# them out, clean under lintian.

# The system's C++ runtime, as Debian's own packages take it.
set_target_properties(xorcalc PROPERTIES SYSTEM_CXX_RUNTIME ON)

install(TARGETS xorcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# strip, as cpack runs it, keeps the compilers' notes, which Debian drops.
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
  \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/xorcalc
  COMMAND_ERROR_IS_FATAL ANY)")
install_man_page(en ${CMAKE_INSTALL_MANDIR}/man1 xorcalc.1 compressed)
install_man_page(zh_CN ${CMAKE_INSTALL_MANDIR}/zh_CN/man1 xorcalc.1 compressed)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/xorcalc)
install_compressed(${PROJECT_SOURCE_DIR}/doc/changelog ${docdir} changelog)
install(FILES doc/copyright DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(CMAKE_CROSSCOMPILING)
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  list(GET CMAKE_FIND_ROOT_PATH 0 cross_root)
  string(APPEND cpack_options "
    set(XORCALC_PROGRAM $<TARGET_FILE:xorcalc>)
    set(XORCALC_ARCHITECTURE ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
    set(XORCALC_TRIPLET ${CMAKE_LIBRARY_ARCHITECTURE})
    set(XORCALC_CROSS_ROOT ${cross_root})
    set(XORCALC_OBJDUMP ${CMAKE_OBJDUMP})
    set(XORCALC_WORK ${PROJECT_BINARY_DIR}/shlibdeps)
    include(${CMAKE_CURRENT_LIST_DIR}/cross_depends.cmake)
  ")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_PACKAGE_DESCRIPTION [=[
xorcalc reads hexadecimal numbers typed at a console and folds the low
8 bits of each into a running exclusive-or value, k, which it shows after
every entry. A zero entry, or the twentieth, ends a calculation; the user
then quits or starts again.
.
Its dialogue is in Simplified Chinese: UTF-8 at a terminal whose locale is
UTF-8, GBK bytes (code page 936) everywhere else.]=])

set(package_test ${CMAKE_CURRENT_LIST_DIR}/package_deb_test.sh)
