#ifndef XORCALC_CONSOLE_RETRIED_CALLS_H_
#define XORCALC_CONSOLE_RETRIED_CALLS_H_

#include <string_view>

/// The calls on the standard streams that POSIX systems may refuse for a
/// while, retried as they may be; each makes only calls that a signal
/// handler may make. The standard streams and the wait for the closing key
/// both use them (retried_calls_posix.cc).

/// After a call on `descriptor` failed: true when it may be made again, on
/// EINTR, and on EAGAIN once the stream is ready, where whoever started the
/// program left it non-blocking, as such a stream has not ended.
bool may_retry(int descriptor);

/// Writes all of `bytes` to `descriptor`; false, with errno set, once it
/// cannot.
bool write_all(int descriptor, std::string_view bytes);

#endif  // XORCALC_CONSOLE_RETRIED_CALLS_H_
