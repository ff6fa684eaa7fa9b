# The package that `cpack` makes, in package_<format>.cmake beside this
# file: the program's link options, the package's layout, its CPack
# settings and its test. What they share is here.

set(format_file ${CMAKE_CURRENT_LIST_DIR}/package_${XORCALC_PACKAGE}.cmake)
if(NOT EXISTS ${format_file})
  file(GLOB formats RELATIVE ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_CURRENT_LIST_DIR}/package_*.cmake)
  list(TRANSFORM formats REGEX "^package_(.*)\\.cmake$" REPLACE "\\1")
  message(FATAL_ERROR "XORCALC_PACKAGE is one of ${formats}, not ${XORCALC_PACKAGE}")
endif()

# Two builds of one commit give the same packages, bit for bit: CPack takes
# every time stamp in them from SOURCE_DATE_EPOCH, the commit's unless the
# environment gives it. What a package installs has the same modes under
# any umask: install() sets its files', and this its folders'. The modes of
# the archive's own members follow the umask, which .ci/release-assets sets.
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
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
  OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)

set(CPACK_PACKAGE_NAME xorcalc)
set(CPACK_PACKAGE_VENDOR "The xorcalc developers")
set(CPACK_PACKAGE_CONTACT "The xorcalc developers <xorcalc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive XOR calculator for hexadecimal numbers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The package folder holds the package alone, which the release takes.
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)

# Sets CPACK_GENERATOR and the rest, and package_test: the script that
# unpacks the package and checks it.
include(${format_file})

file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "${cpack_options}")
include(CPack)

xorcalc_add_bash_test(package_test ${package_test} ${CPACK_OUTPUT_FILE_PREFIX}
  ${PROJECT_SOURCE_DIR}/tests/program_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
