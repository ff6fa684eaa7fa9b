#include "console/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct Character {
  std::uint16_t gbk;  // lead byte, then trail byte
  char32_t unicode;
};

// Every character of the catalogue and of main's texts, in GBK order.
constexpr Character kCharacters[] = {
    {0xA1A3, 0x3002}, {0xA3A8, 0xFF08},  // 。（
    {0xA3A9, 0xFF09}, {0xA3AC, 0xFF0C},  // ），
    {0xA3BA, 0xFF1A}, {0xA3BB, 0xFF1B},  // ：；
    {0xB0B4, 0x6309}, {0xB0D1, 0x628A},  // 按把
    {0xB0E6, 0x7248}, {0xB0EF, 0x5E2E},  // 版帮
    {0xB1BE, 0x672C}, {0xB1EA, 0x6807},  // 本标
    {0xB2A2, 0x5E76}, {0xB2BB, 0x4E0D},  // 并不
    {0xB2BD, 0x6B65}, {0xB2CE, 0x53C2},  // 步参
    {0xB3A3, 0x5E38}, {0xB3CC, 0x7A0B},  // 常程
    {0xB3F5, 0x521D}, {0xB3F6, 0x51FA},  // 初出
    {0xB4CE, 0x6B21}, {0xB4FD, 0x5F85},  // 次待
    {0xB5BD, 0x5230}, {0xB5C4, 0x7684},  // 到的
    {0xB5C8, 0x7B49}, {0xB5CD, 0x4F4E},  // 等低
    {0xB6CB, 0x7AEF}, {0xB6FE, 0x4E8C},  // 端二
    {0xB7A8, 0x6CD5}, {0xB8F6, 0x4E2A},  // 法个
    {0xB9FB, 0x679C}, {0xBAC5, 0x53F7},  // 果号
    {0xBACE, 0x4F55}, {0xBAF3, 0x540E},  // 何后
    {0xBAF6, 0x5FFD}, {0xBBA5, 0x4E92},  // 忽互
    {0xBBA7, 0x6237}, {0xBBB9, 0x8FD8},  // 户还
    {0xBBE1, 0x4F1A}, {0xBBF2, 0x6216},  // 会或
    {0xBCC6, 0x8BA1}, {0xBCFC, 0x952E},  // 计键
    {0xBDBB, 0x4EA4}, {0xBDD3, 0x63A5},  // 交接
    {0xBDE1, 0x7ED3}, {0xBDF8, 0x8FDB},  // 结进
    {0xBECD, 0x5C31}, {0xBFAA, 0x5F00},  // 就开
    {0xBFD8, 0x63A7}, {0xC0DB, 0x7D2F},  // 控累
    {0xC1E3, 0x96F6}, {0xC1F9, 0x516D},  // 零六
    {0xC2C9, 0x5F8B}, {0xC2D4, 0x7565},  // 律略
    {0xC2FA, 0x6EE1}, {0xC3BF, 0x6BCF},  // 满每
    {0xC6E4, 0x5176}, {0xC6F7, 0x5668},  // 其器
    {0xC7B0, 0x524D}, {0xC7EB, 0x8BF7},  // 前请
    {0xC8BB, 0x7136}, {0xC8CE, 0x4EFB},  // 然任
    {0xC8EB, 0x5165}, {0xC9CF, 0x4E0A},  // 入上
    {0xC9E8, 0x8BBE}, {0xCAAE, 0x5341},  // 设十
    {0xCAB1, 0x65F6}, {0xCAB9, 0x4F7F},  // 时使
    {0xCABC, 0x59CB}, {0xCABD, 0x5F0F},  // 始式
    {0xCABE, 0x793A}, {0xCAE4, 0x8F93},  // 示输
    {0xCAF8, 0x675F}, {0xCAFD, 0x6570},  // 束数
    {0xCBE3, 0x7B97}, {0xCBFB, 0x4ED6},  // 算他
    {0xCCA8, 0x53F0}, {0xCCAC, 0x6001},  // 台态
    {0xCDCB, 0x9000}, {0xCEAA, 0x4E3A},  // 退为
    {0xCEBB, 0x4F4D}, {0xCEDE, 0x65E0},  // 位无
    {0xCFD4, 0x663E}, {0xCFEE, 0x9879},  // 显项
    {0xD0B4, 0x5199}, {0xD0BB, 0x8C22},  // 写谢
    {0xD0C2, 0x65B0}, {0xD0D0, 0x884C},  // 新行
    {0xD0F2, 0x5E8F}, {0xD1A1, 0x9009},  // 序选
    {0xD2BB, 0x4E00}, {0xD2C0, 0x4F9D},  // 一依
    {0xD2EC, 0x5F02}, {0xD3C3, 0x7528},  // 异用
    {0xD3EB, 0x4E0E}, {0xD4CB, 0x8FD0},  // 与运
    {0xD4D9, 0x518D}, {0xD4F1, 0x62E9},  // 再择
    {0xD5DF, 0x8005}, {0xD5FD, 0x6B63},  // 者正
    {0xD6B1, 0x76F4}, {0xD6B5, 0x503C},  // 直值
    {0xD6C6, 0x5236}, {0xD6D5, 0x7EC8},  // 制终
    {0xD6D8, 0x91CD}, {0xD6FA, 0x52A9},  // 重助
    {0xD7B4, 0x72B6}, {0xD7BC, 0x51C6},  // 状准
    {0xD7F6, 0x505A}, {0xD7F7, 0x4F5C},  // 做作
};

static_assert(std::is_sorted(std::begin(kCharacters), std::end(kCharacters),
                             [](const Character& a, const Character& b) {
                               return a.gbk < b.gbk;
                             }),
              "in GBK order, for the binary search");

constexpr char32_t kReplacement = 0xFFFD;

char32_t unicode_of(std::uint16_t gbk) {
  const auto* found = std::lower_bound(
      std::begin(kCharacters), std::end(kCharacters), gbk,
      [](const Character& c, std::uint16_t code) { return c.gbk < code; });
  return found != std::end(kCharacters) && found->gbk == gbk ? found->unicode
                                                             : kReplacement;
}

// Every character here lies at or above U+0800 in the Basic Multilingual
// Plane, which takes three bytes.
char* append_utf8(char32_t c, char* out) {
  *out++ = static_cast<char>(0xE0 | (c >> 12));
  *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

static_assert(std::all_of(std::begin(kCharacters), std::end(kCharacters),
                          [](const Character& c) {
                            return c.unicode >= 0x800 && c.unicode <= 0xFFFF;
                          }) &&
                  kReplacement >= 0x800,
              "three bytes of UTF-8 each");

bool is_lead(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

}  // namespace

std::size_t whole_characters(std::string_view gbk, std::size_t most) {
  if (gbk.size() <= most) return gbk.size();
  std::size_t length = 0;
  while (length + (is_lead(gbk[length]) ? 2 : 1) <= most) {
    length += is_lead(gbk[length]) ? 2 : 1;
  }
  return length;
}

char* to_utf8(std::string_view gbk, char* out) {
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      *out++ = static_cast<char>(lead);
    } else if (i + 1 < gbk.size()) {
      const auto trail = static_cast<unsigned char>(gbk[++i]);
      out = append_utf8(
          unicode_of(static_cast<std::uint16_t>(lead << 8 | trail)), out);
    } else {
      out = append_utf8(kReplacement, out);  // a lead byte without its trail
    }
  }
  return out;
}
