// Compiled, never run, by the build's tests: it compiles only where every
// character of the text lies in the program's table.

#include "console/gbk.h"

#ifdef XORCALC_TEXT_OF_unknown_CHARACTERS
inline constexpr GbkText kText = u8"谢谢啊";  // 啊 is in no text of ours
#else
inline constexpr GbkText kText = u8"谢谢";
#endif

static_assert(!kText.gbk().empty());
