# Prints what a build compiles of the project's own sources, as its compile
# database lists them, a line each: `program` or `test`, the source, and the
# project's own definitions for it (-DXORCALC_...), separated by tabs. The
# program is what the targets xorcalc, calculator and console compile.
#
# Usage: cmake -DBUILD=FOLDER -P cmake/compiled_sources.cmake
file(READ ${BUILD}/compile_commands.json database)
get_filename_component(project ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON source GET "${database}" ${i} file)
  string(JSON command GET "${database}" ${i} command)
  if(NOT source MATCHES "^${project}/")
    continue()
  endif()
  file(RELATIVE_PATH source ${project} ${source})
  string(REGEX MATCH "CMakeFiles/([^/ ]+)\\.dir/" target "${command}")
  set(kind test)
  if(CMAKE_MATCH_1 MATCHES "^(xorcalc|calculator|console)$")
    set(kind program)
  endif()
  string(REGEX MATCHALL "-DXORCALC_[A-Z_]+=[^ ]*" definitions "${command}")
  string(REPLACE "\\\"" "\"" definitions "${definitions}")
  list(JOIN definitions "\t" definitions)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
    "${kind}\t${source}\t${definitions}")
endforeach()
