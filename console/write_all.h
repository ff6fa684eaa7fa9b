#ifndef XORCALC_CONSOLE_WRITE_ALL_H_
#define XORCALC_CONSOLE_WRITE_ALL_H_

#include <string_view>

/// Writes all of `bytes` to `descriptor` on POSIX systems, retrying on
/// EINTR, and once the stream is ready where whoever started the program
/// left it non-blocking; false, with errno set, once it cannot. Only calls
/// that a signal handler may make. The standard streams' writes and the
/// wait for the closing key share it (standard_streams_posix.cc).
bool write_all(int descriptor, std::string_view bytes);

#endif  // XORCALC_CONSOLE_WRITE_ALL_H_
