# The Windows .zip, made with MinGW-w64: one folder with xorcalc.exe, its
# read-me and the licence, as Windows users unpack it.

if(NOT MINGW)
  message(FATAL_ERROR "The .zip holds the program that MinGW-w64 builds")
endif()

# No link time in the .exe, so that two builds of one commit are equal.
target_link_options(xorcalc PRIVATE -Wl,--no-insert-timestamp)

install_windows_folder()

set(CPACK_GENERATOR ZIP)

set(package_test ${CMAKE_CURRENT_LIST_DIR}/package_zip_test.sh)
