# Prints the name of every workflow preset in CMakePresets.json, a line
# each, whatever host the presets' conditions name.
#
# Usage: cmake -P cmake/workflow_presets.cmake
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${i} name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}")
endforeach()
