# The Windows .zip, made with MinGW-w64: one folder with xorcalc.exe, its
# read-me and the licence, as Windows users unpack it.

# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS):
# Info-ZIP packs its contents again, normalized.
if(DEFINED CPACK_PACKAGE_FILES)
  include(${CMAKE_CURRENT_LIST_DIR}/reproducible_package.cmake)
  function(make_again package work)
    unpack_normalized(${package} ${work})
    file(GLOB_RECURSE members RELATIVE ${work} "${work}/*")
    file(REMOVE ${package})
    # Info-ZIP, told to store no extra fields: libarchive, as cpack and
    # cmake -E tar use it, stores each file's change time, which no one can
    # set. Its time stamps are in the time zone's local time, here UTC.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
      zip -X -D -q ${package} ${members}
      WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  endfunction()
  make_each_again(make_again)
  return()
endif()

if(NOT MINGW)
  message(FATAL_ERROR "The .zip holds the program that MinGW-w64 builds")
endif()

# No link time in the .exe, so that two builds of one commit are equal.
target_link_options(xorcalc PRIVATE -Wl,--no-insert-timestamp)

install_windows_folder()

set(CPACK_GENERATOR ZIP)

set(package_test ${CMAKE_CURRENT_LIST_DIR}/package_zip_test.sh)
