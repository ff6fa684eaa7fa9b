#include "console/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/converted.h"

namespace {

struct Text {
  std::string_view gbk;
  std::string utf8;
};

const Text kTexts[] = {
    {message_text(Message::banner), "作者：vemo\n\n"},
    {message_text(Message::calculation_prompt),
     "异或计算器:\n初步设计20位异或，k为异或结果，按00结束异或:\ninput："},
    {message_text(Message::running_line), "k=%x\n"},
    {message_text(Message::result_line), "异或结果k=%x\n"},
    {message_text(Message::choice_menu), "选择：1.退出，2.重新开始\n选择："},
    {message_text(Message::farewell), "谢谢使用\n"},
    {message_text(Message::exit_prompt), "请按任何键退出："},
    {kUsage,
     "用法：xorcalc [-h | --help | --version]\n"
     "\n"
     "交互式异或计算器。输入十六进制数，xorcalc 把每个数的低 8 位依次\n"
     "与累计值 k 做异或，每输入一个数就显示一次 k。输入零（00）或输满\n"
     "二十个数时，本次计算结束并显示结果；然后输入 1 退出，输入 2 重新\n"
     "开始。退出前，xorcalc 还会等用户再按一个键。输入结束时（终端上按\n"
     "Ctrl-D，Windows 控制台上按 Ctrl-Z 再按 Enter），程序不再等待，直接\n"
     "运行到结束。\n"
     "\n"
     "选项：\n"
     "  -h, --help   显示本帮助后退出\n"
     "  --version    显示版本号后退出\n"
     "其他参数一律忽略。\n"
     "\n"
     "退出状态：正常结束时为 0，无法写出输出时为 1。\n"},
    {kOutputFailed, "xorcalc: 无法写入标准输出\n"},
};

TEST(Messages, AreTheChineseTextsInGbk) {
  for (const Text& text : kTexts) {
    SCOPED_TRACE(text.utf8);
    EXPECT_EQ(text.gbk, converted(text.utf8, "UTF-8", "GBK"));
  }
}

}  // namespace
