# Run by cpack once it has made a package (CPACK_POST_BUILD_SCRIPTS): makes
# the package again from its contents with nothing in it that depends on
# when, where or by whom it was built. Every time stamp becomes
# SOURCE_DATE_EPOCH, members stand in name order, owned by root, and the
# modes are those the package states: 0755 for folders and programs, 0644
# for everything else, whatever the builder's umask.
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

foreach(package ${CPACK_PACKAGE_FILES})
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/reproducible)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${work}/root
      COMMAND_ERROR_IS_FATAL ANY)
    normalize(${work}/root)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
      dpkg-deb --root-owner-group -Zgzip --build ${work}/root ${package}
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
      WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    normalize(${work})
    file(GLOB top RELATIVE ${work} "${work}/*")
    execute_process(
      COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner
        --mtime=@${epoch} --format=gnu -cf - ${top}
      COMMAND gzip -9n
      WORKING_DIRECTORY ${work} OUTPUT_FILE ${package}
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
      WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    normalize(${work})
    file(GLOB_RECURSE members RELATIVE ${work} "${work}/*")
    file(REMOVE ${package})
    # Info-ZIP, told to store no extra fields: libarchive, as cpack and
    # cmake -E tar use it, stores each file's change time, which no one can
    # set. Its time stamps are in the time zone's local time, here UTC.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
      zip -X -D -q ${package} ${members}
      WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(FATAL_ERROR "No reproducible form is known for ${package}: "
      "give its format a branch here")
  endif()
  file(REMOVE_RECURSE ${work})
endforeach()
