# Read by cpack for a Debian package of another architecture, whose
# libraries dpkg-shlibdeps finds only among the cross-compiler's: it names
# their packages, which are the real ones with "-ARCH-cross" (or ":ARCH")
# added, and their own versions. The package depends on the real ones, and
# on the C library from the newest version of it that the program names, as
# the C library's own symbols file would say.
#
# Expects XORCALC_PROGRAM, XORCALC_ARCHITECTURE (Debian's name for it),
# XORCALC_TRIPLET, XORCALC_CROSS_ROOT, XORCALC_OBJDUMP and XORCALC_WORK.
file(WRITE ${XORCALC_WORK}/debian/control
  "Source: xorcalc\n\nPackage: xorcalc\nArchitecture: ${XORCALC_ARCHITECTURE}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${XORCALC_ARCHITECTURE}
    DEB_HOST_GNU_TYPE=${XORCALC_TRIPLET} DEB_HOST_MULTIARCH=${XORCALC_TRIPLET}
    dpkg-shlibdeps -O -l${XORCALC_CROSS_ROOT}/lib -e${XORCALC_PROGRAM}
  WORKING_DIRECTORY ${XORCALC_WORK}
  OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
string(REGEX REPLACE "-${XORCALC_ARCHITECTURE}-cross|:${XORCALC_ARCHITECTURE}" ""
  depends "${depends}")

execute_process(COMMAND ${XORCALC_OBJDUMP} -T ${XORCALC_PROGRAM}
  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "GLIBC_[0-9.]+" versions "${symbols}")
set(newest 0)
foreach(version ${versions})
  string(REPLACE "GLIBC_" "" version ${version})
  if(version VERSION_GREATER newest)
    set(newest ${version})
  endif()
endforeach()
string(REGEX REPLACE "libc6 \\(>= [0-9.]+\\)" "libc6 (>= ${newest})"
  depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
