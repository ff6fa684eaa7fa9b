# Builds for x86-64 Linux with musl, the C library that Alpine uses, and
# LLVM's libc++, with Zig's clang (zig.cmake): static programs, which run
# here as they would there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(xorcalc_zig_target x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
