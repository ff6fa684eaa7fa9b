# The tarball of the fully static program, for any Linux of its
# architecture: one folder, as the static tarballs of ripgrep and its kin,
# with the program, a read-me for whoever downloaded it, the licence, and in
# doc/ the man pages.

if(NOT XORCALC_FULLY_STATIC)
  message(FATAL_ERROR "The tarball, for any Linux, holds the fully static program")
endif()

install(TARGETS xorcalc RUNTIME DESTINATION .)
install_man_page(en doc xorcalc.1)
install_man_page(zh_CN doc xorcalc.zh_CN.1)
configure_file(doc/tarball-readme.txt README.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES LICENSE DESTINATION .)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME
  xorcalc-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux)

set(package_test ${CMAKE_CURRENT_LIST_DIR}/package_tgz_test.sh)
