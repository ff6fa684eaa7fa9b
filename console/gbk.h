#ifndef XORCALC_CONSOLE_GBK_H_
#define XORCALC_CONSOLE_GBK_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

/// One character of the program's texts: its GBK code and its Unicode one.
struct Character {
  std::uint16_t gbk;  // lead byte, then trail byte
  char32_t unicode;
};

/// Every character of the program's texts beyond ASCII, in GBK order. The
/// texts are turned into GBK with it, and back into UTF-8 for a terminal.
inline constexpr Character kCharacters[] = {
    {0xA1A3, 0x3002}, {0xA3A8, 0xFF08},  // 。（
    {0xA3A9, 0xFF09}, {0xA3AC, 0xFF0C},  // ），
    {0xA3BA, 0xFF1A}, {0xA3BB, 0xFF1B},  // ：；
    {0xB0B4, 0x6309}, {0xB0D1, 0x628A},  // 按把
    {0xB0E6, 0x7248}, {0xB0EF, 0x5E2E},  // 版帮
    {0xB1B8, 0x5907}, {0xB1BE, 0x672C},  // 备本
    {0xB1EA, 0x6807}, {0xB2A2, 0x5E76},  // 标并
    {0xB2BB, 0x4E0D}, {0xB2BD, 0x6B65},  // 不步
    {0xB2CE, 0x53C2}, {0xB3A3, 0x5E38},  // 参常
    {0xB3AC, 0x8D85}, {0xB3B5, 0x8F66},  // 超车
    {0xB3CC, 0x7A0B}, {0xB3F5, 0x521D},  // 程初
    {0xB3F6, 0x51FA}, {0xB4C5, 0x78C1},  // 出磁
    {0xB4CE, 0x6B21}, {0xB4ED, 0x9519},  // 次错
    {0xB4F3, 0x5927}, {0xB4FD, 0x5F85},  // 大待
    {0xB5C4, 0x7684}, {0xB5C8, 0x7B49},  // 的等
    {0xB5CD, 0x4F4E}, {0xB6CB, 0x7AEF},  // 低端
    {0xB6EE, 0x989D}, {0xB6FE, 0x4E8C},  // 额二
    {0xB7A8, 0x6CD5}, {0xB8F6, 0x4E2A},  // 法个
    {0xB9FB, 0x679C}, {0xB9FD, 0x8FC7},  // 果过
    {0xBAC5, 0x53F7}, {0xBACE, 0x4F55},  // 号何
    {0xBAF3, 0x540E}, {0xBAF6, 0x5FFD},  // 后忽
    {0xBBA5, 0x4E92}, {0xBBA7, 0x6237},  // 互户
    {0xBBB9, 0x8FD8}, {0xBBD8, 0x56DE},  // 还回
    {0xBBE1, 0x4F1A}, {0xBBF2, 0x6216},  // 会或
    {0xBCC6, 0x8BA1}, {0xBCE4, 0x95F4},  // 计间
    {0xBCFC, 0x952E}, {0xBCFE, 0x4EF6},  // 键件
    {0xBDBB, 0x4EA4}, {0xBDD3, 0x63A5},  // 交接
    {0xBDE1, 0x7ED3}, {0xBDF8, 0x8FDB},  // 结进
    {0xBECD, 0x5C31}, {0xBFAA, 0x5F00},  // 就开
    {0xBFD5, 0x7A7A}, {0xBFD8, 0x63A7},  // 空控
    {0xC0DB, 0x7D2F}, {0xC1E3, 0x96F6},  // 累零
    {0xC1F9, 0x516D}, {0xC2C9, 0x5F8B},  // 六律
    {0xC2D4, 0x7565}, {0xC2EB, 0x7801},  // 略码
    {0xC2FA, 0x6EE1}, {0xC3BB, 0x6CA1},  // 满没
    {0xC3BF, 0x6BCF}, {0xC5CC, 0x76D8},  // 每盘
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
    {0xCEBB, 0x4F4D}, {0xCEC4, 0x6587},  // 位文
    {0xCEDE, 0x65E0}, {0xCEF3, 0x8BEF},  // 无误
    {0xCFC2, 0x4E0B}, {0xCFC8, 0x5148},  // 下先
    {0xCFD4, 0x663E}, {0xCFDE, 0x9650},  // 显限
    {0xCFEE, 0x9879}, {0xD0B4, 0x5199},  // 项写
    {0xD0BB, 0x8C22}, {0xD0C2, 0x65B0},  // 谢新
    {0xD0F2, 0x5E8F}, {0xD1A1, 0x9009},  // 序选
    {0xD2AA, 0x8981}, {0xD2BB, 0x4E00},  // 要一
    {0xD2C0, 0x4F9D}, {0xD2E2, 0x610F},  // 依意
    {0xD2EC, 0x5F02}, {0xD3C3, 0x7528},  // 异用
    {0xD3D0, 0x6709}, {0xD3EB, 0x4E0E},  // 有与
    {0xD4D9, 0x518D}, {0xD4F1, 0x62E9},  // 再择
    {0xD5DF, 0x8005}, {0xD5FD, 0x6B63},  // 者正
    {0xD6B1, 0x76F4}, {0xD6B5, 0x503C},  // 直值
    {0xD6C6, 0x5236}, {0xD6D5, 0x7EC8},  // 制终
    {0xD6D8, 0x91CD}, {0xD6FA, 0x52A9},  // 重助
    {0xD7B4, 0x72B6}, {0xD7BC, 0x51C6},  // 状准
    {0xD7F6, 0x505A}, {0xD7F7, 0x4F5C},  // 做作
};

/// Whether a character takes three bytes of UTF-8, as every character of
/// the table does, which the conversions both ways rely on.
constexpr bool takes_three_bytes(char32_t c) {
  return c >= 0x800 && c <= 0xFFFF;
}
static_assert(std::all_of(std::begin(kCharacters), std::end(kCharacters),
                          [](const Character& c) {
                            return takes_three_bytes(c.unicode);
                          }),
              "three bytes of UTF-8 each");

/// The UTF-8 of a character that takes three bytes.
constexpr std::array<char, 3> three_bytes_of(char32_t c) {
  return {static_cast<char>(0xE0 | (c >> 12)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

/// kCharacters in Unicode order, for the conversion's binary search, which
/// keeps the longest text's evaluation at compile time within what MSVC
/// allows one constant.
inline constexpr auto kCharactersByUnicode = [] {
  std::array<Character, std::size(kCharacters)> sorted{};
  std::copy(std::begin(kCharacters), std::end(kCharacters), sorted.begin());
  std::sort(sorted.begin(), sorted.end(),
            [](const Character& a, const Character& b) {
              return a.unicode < b.unicode;
            });
  return sorted;
}();

/// A text written in UTF-8 in the source, held as the exact GBK bytes that
/// the program writes. Declared constexpr, it is converted at compile time,
/// so that a character that kCharacters lacks does not compile; constexpr,
/// as clang 14 rejects the consteval form.
template <std::size_t N>
class GbkText {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a literal converts to it
  constexpr GbkText(const char8_t (&utf8)[N]) : utf8_(utf8, N - 1) {
    for (std::size_t i = 0; i < utf8_.size();) {
      const char32_t c = next_character(utf8_, i);
      if (c < 0x80) {
        gbk_[size_++] = static_cast<char>(c);
      } else {
        const std::uint16_t code = gbk_of(c);
        gbk_[size_++] = static_cast<char>(code >> 8);
        gbk_[size_++] = static_cast<char>(code & 0xFF);
      }
    }
  }

  /// The bytes that the program writes.
  constexpr std::string_view gbk() const { return {gbk_, size_}; }
  /// The text as the source spells it.
  constexpr std::u8string_view utf8() const { return utf8_; }

 private:
  // ASCII, or a character of the table, in three bytes: anything else is no
  // character of the program's.
  static constexpr char32_t next_character(std::u8string_view utf8,
                                           std::size_t& i) {
    const auto byte = [&](std::size_t at) {
      return static_cast<char32_t>(utf8[at]);
    };
    const char32_t lead = byte(i);
    if (lead < 0x80) {
      i += 1;
      return lead;
    }
    if ((lead & 0xF0) != 0xE0) throw "a character that kCharacters lacks";
    i += 3;
    return (lead & 0x0F) << 12 | (byte(i - 2) & 0x3F) << 6 |
           (byte(i - 1) & 0x3F);
  }

  static constexpr std::uint16_t gbk_of(char32_t unicode) {
    const auto found = std::lower_bound(
        kCharactersByUnicode.begin(), kCharactersByUnicode.end(), unicode,
        [](const Character& c, char32_t code) { return c.unicode < code; });
    if (found == kCharactersByUnicode.end() || found->unicode != unicode) {
      throw "a character that kCharacters lacks";
    }
    return found->gbk;
  }

  // GBK takes no more bytes than UTF-8 for any character: N is room enough.
  char gbk_[N] = {};
  std::size_t size_ = 0;
  std::u8string_view utf8_;
};

#endif  // XORCALC_CONSOLE_GBK_H_
