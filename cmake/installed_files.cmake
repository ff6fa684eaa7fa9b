# What `cmake --install` puts under its prefix, for the check of an install
# and for the uninstall: the program, its man pages (the Chinese one in a
# folder named for the whole locale too on macOS and the BSDs, as
# install.cmake says why) and the licence.
set(xorcalc_installed_files bin/xorcalc share/man/man1/xorcalc.1
  share/man/zh_CN/man1/xorcalc.1 share/doc/xorcalc/LICENSE)
if(CMAKE_HOST_APPLE OR CMAKE_HOST_SYSTEM_NAME MATCHES "BSD")
  list(APPEND xorcalc_installed_files share/man/zh_CN.UTF-8/man1/xorcalc.1)
endif()

# The folders that every prefix has, as /usr/local has them whether or not
# anything is in them: the uninstall leaves them.
set(xorcalc_prefix_folders bin share share/doc share/man share/man/man1)
