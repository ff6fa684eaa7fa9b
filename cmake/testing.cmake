# What the tests are built with and how they are registered.

# GoogleTest for the unit tests; the package's test needs none.
if(XORCALC_TESTS)
  # The system's GoogleTest where it has one (Debian's, Homebrew's); else
  # this release, fetched, or the sources that a cross build names in
  # FETCHCONTENT_SOURCE_DIR_GOOGLETEST. Built without link-time
  # optimisation, which GoogleTest's CMake does not take.
  include(FetchContent)
  FetchContent_Declare(googletest
    URL https://github.com/google/googletest/archive/refs/tags/v1.15.2.tar.gz
    URL_HASH SHA256=7b42b4d6ed48810c5362c265a17faebe90dc2373c885e5216439d37927f02926
    FIND_PACKAGE_ARGS NAMES GTest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  block()
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
    FetchContent_MakeAvailable(googletest)
  endblock()
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  include(GoogleTest)
endif()

# The shell-script tests run in bash, with coreutils. On Windows that must be
# a bash that runs Windows programs, such as Git's: WSL's bash in System32
# runs Linux ones.
find_program(BASH bash)
if(CMAKE_HOST_WIN32 AND BASH MATCHES "[Ss][Yy][Ss][Tt][Ee][Mm]32")
  unset(BASH CACHE)
  find_program(BASH bash NO_SYSTEM_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH
    HINTS "$ENV{ProgramFiles}/Git/bin")
endif()
if(NOT BASH)
  message(WARNING "No bash found: the tests written in bash are left out")
endif()

# The name of a cross build's emulator (wine, qemu-aarch64), or empty. Tests
# of a cross build run under it; Wine is started once for all of them, since
# its first start takes seconds.
set(XORCALC_EMULATOR "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 XORCALC_EMULATOR)
  get_filename_component(XORCALC_EMULATOR "${XORCALC_EMULATOR}" NAME)
endif()
if(XORCALC_EMULATOR STREQUAL "wine")
  # The first start makes the prefix, which can take a minute on a slow
  # machine.
  add_test(NAME wine_start COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/cmake/wine.sh start)
  add_test(NAME wine_stop COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/cmake/wine.sh stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
  # Every test under Wine runs in the build's own Wine prefix, and its server,
  # never in the user's: so does the listing of a GoogleTest program's cases
  # as the build makes it, which the emulator, not a test, runs.
  set(wine_environment WINEPREFIX=${PROJECT_BINARY_DIR}/wine WINEDEBUG=-all)
  set_tests_properties(wine_start wine_stop PROPERTIES
    ENVIRONMENT "${wine_environment}")
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${wine_environment} ${BASH}
    ${PROJECT_SOURCE_DIR}/cmake/wine.sh run)
endif()

# Registers a test, giving a cross build's tests their emulator's set-up. The
# test presets give every test its time limit.
function(xorcalc_add_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  if(XORCALC_EMULATOR STREQUAL "wine")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "${wine_environment}")
  endif()
endfunction()

# Registers a GoogleTest program, each case a test of its own, as
# gtest_discover_tests lists them, which reports a case that skipped itself
# as skipped; under Wine too, whose start takes some tens of milliseconds
# once its server runs.
function(xorcalc_add_gtest target)
  if(XORCALC_EMULATOR STREQUAL "wine")
    # The first listing may make the prefix.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 300
      PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}")
  else()
    gtest_discover_tests(${target})
  endif()
endfunction()

# The catalogue's texts for the shell tests, written by a test of its own,
# under the emulator where there is one.
add_executable(xorcalc_texts ${PROJECT_SOURCE_DIR}/tests/texts.cc)
target_include_directories(xorcalc_texts PRIVATE ${PROJECT_SOURCE_DIR})
xorcalc_add_test(texts xorcalc_texts ${PROJECT_BINARY_DIR}/texts.sh)
set_tests_properties(texts PROPERTIES FIXTURES_SETUP texts)

# Registers a test written in bash: `script` with its arguments, and the
# texts.
function(xorcalc_add_bash_test name script)
  if(BASH)
    xorcalc_add_test(${name} ${BASH} ${script} ${ARGN})
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED texts)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      XORCALC_TEXTS=${PROJECT_BINARY_DIR}/texts.sh)
  endif()
endfunction()

if(WIN32)
  set(XORCALC_LINE_END crlf)
else()
  set(XORCALC_LINE_END lf)
endif()
