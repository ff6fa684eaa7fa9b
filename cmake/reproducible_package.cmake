# What the package formats share to make a package again, once cpack has
# made it, with nothing in it that depends on when, where or by whom it was
# built: every time stamp becomes SOURCE_DATE_EPOCH, members stand in name
# order, owned by root, and the modes are those the package states: 0755
# for folders and programs, 0644 for everything else, whatever the
# builder's umask. Each package_<format>.cmake, run by cpack as its
# post-build script, includes this and makes its package again with it.
set(epoch $ENV{SOURCE_DATE_EPOCH})

# Gives every entry under `folder` its mode and the epoch as its time.
function(normalize folder)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${folder}/*")
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    else()
      execute_process(COMMAND test -x ${entry} RESULT_VARIABLE not_a_program)
      if(not_a_program)
        set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      else()
        set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
          GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      endif()
    endif()
    file(CHMOD ${entry} PERMISSIONS ${mode})
  endforeach()
  execute_process(COMMAND find ${folder} -exec touch -h -d @${epoch} {} +
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Unpacks an archive that cmake -E tar reads into `work`, normalized.
function(unpack_normalized package work)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
    WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  normalize(${work})
endfunction()

# Runs `steps`, the name of a function of the format's that makes one
# package again, for each package that cpack made, in an empty `work`
# folder beside it.
function(make_each_again steps)
  foreach(package ${CPACK_PACKAGE_FILES})
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/reproducible)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    cmake_language(CALL ${steps} ${package} ${work})
    file(REMOVE_RECURSE ${work})
  endforeach()
endfunction()
