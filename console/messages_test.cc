#include "console/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The GBK bytes of UTF-8 text, as the platform's converter makes them.
std::string to_gbk(const std::string& utf8) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  // iconv reports failure as the handle -1.
  const auto failed = reinterpret_cast<iconv_t>(-1);  // NOLINT
  EXPECT_NE(converter, failed);
  std::string in = utf8;
  std::string out(in.size() * 2, '\0');
  char* in_next = in.data();
  char* out_next = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  EXPECT_NE(iconv(converter, &in_next, &in_left, &out_next, &out_left),
            static_cast<std::size_t>(-1));
  iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

TEST(Messages, AreTheChineseTextsInGbk) {
  struct Case {
    Message message;
    std::string utf8;
  };
  const Case cases[] = {
      {Message::banner, "作者：vemo\n\n"},
      {Message::calculation_prompt,
       "异或计算器:\n初步设计20位异或，k为异或结果，按00结束异或:\ninput："},
      {Message::running_line, "k=%x\n"},
      {Message::result_line, "异或结果k=%x\n"},
      {Message::choice_menu, "选择：1.退出，2.重新开始\n选择："},
      {Message::farewell, "谢谢使用\n"},
      {Message::exit_prompt, "请按任何键退出："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(message_text(c.message), to_gbk(c.utf8));
  }
}

}  // namespace
