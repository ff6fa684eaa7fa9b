# The packages `cpack` makes: a Debian package, a .zip for Windows, or a
# tarball of the fully static program for any Linux.
if(NOT XORCALC_PACKAGE)
  return()
endif()

# Two builds of one commit give the same packages, bit for bit: every time
# stamp in them is the commit's (SOURCE_DATE_EPOCH, taken from git unless the
# environment gives it), and every mode is set, whatever the builder's umask.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE no_git ERROR_QUIET)
  if(no_git OR NOT source_date_epoch)
    set(source_date_epoch 1798329600)  # 2026-12-27, outside a git checkout
  endif()
endif()
set(cpack_options "set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/reproducible_package.cmake)

set(CPACK_PACKAGE_NAME xorcalc)
set(CPACK_PACKAGE_VENDOR "The xorcalc developers")
set(CPACK_PACKAGE_CONTACT "The xorcalc developers <xorcalc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive XOR calculator for hexadecimal numbers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)

if(XORCALC_PACKAGE STREQUAL "deb")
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
      include(${PROJECT_SOURCE_DIR}/cmake/cross_depends.cmake)
    ")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS screen)
  set(CPACK_PACKAGE_DESCRIPTION [=[
xorcalc reads hexadecimal numbers typed at a console and folds the low
8 bits of each into a running exclusive-or value, k, which it shows after
every entry. A zero entry, or the twentieth, ends a calculation; the user
then quits or starts again.
.
Its dialogue is in Simplified Chinese, written as GBK bytes (code page
936); the screen settings it ships show them on a UTF-8 terminal.]=])
elseif(XORCALC_PACKAGE STREQUAL "zip")
  set(CPACK_GENERATOR ZIP)
elseif(XORCALC_PACKAGE STREQUAL "tgz")
  if(NOT XORCALC_FULLY_STATIC)
    message(FATAL_ERROR "The tarball, for any Linux, holds the fully static program")
  endif()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME
    xorcalc-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux)
else()
  message(FATAL_ERROR "XORCALC_PACKAGE is deb, zip or tgz, not ${XORCALC_PACKAGE}")
endif()
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "${cpack_options}")
include(CPack)

# Unpacks the package and runs the program inside it.
xorcalc_add_bash_test(package_test ${PROJECT_SOURCE_DIR}/cmake/package_test.sh ${XORCALC_PACKAGE}
  ${CPACK_OUTPUT_FILE_PREFIX} ${PROJECT_SOURCE_DIR}/tests/program_test.sh
  ${CMAKE_CROSSCOMPILING_EMULATOR})
