# The packages `cpack` makes: a Debian package, or a .zip for Windows.
if(NOT XORCALC_PACKAGE)
  return()
endif()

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
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
else()
  message(FATAL_ERROR "XORCALC_PACKAGE is deb or zip, not ${XORCALC_PACKAGE}")
endif()
include(CPack)

# Unpacks the package and runs the program inside it.
xorcalc_add_test(package_test ${BASH}
  ${PROJECT_SOURCE_DIR}/cmake/package_test.sh ${XORCALC_PACKAGE}
  ${CPACK_OUTPUT_FILE_PREFIX} ${PROJECT_SOURCE_DIR}/calculator/program_test.sh
  ${CMAKE_CROSSCOMPILING_EMULATOR})
