// Drives the Windows build at a real console, as a person would: inside a
// pseudo console, whose keys the test types and whose screen it reads as
// UTF-8 text among VT escape sequences. Each prompt must be on the screen as
// the dialogue's Chinese before a key is typed, and a single key must end the
// program.

// CreatePseudoConsole is declared from Windows 10 1809 on.
#define NTDDI_VERSION 0x0A000006  // NOLINT(cppcoreguidelines-macro-usage)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX  // std::min and std::max, not the macros
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_support/expected_texts.h"
#include "test_support/patience.h"

namespace {

using std::chrono::milliseconds;

/// GBK text as the UTF-8 a pseudo console draws it in.
std::string utf8_of_gbk(const std::string& gbk) {
  constexpr UINT kGbk = 936;
  const int size = static_cast<int>(gbk.size());
  std::wstring wide(gbk.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(kGbk, 0, gbk.data(), size, wide.data(), size)));
  std::string utf8(4 * wide.size(), '\0');
  utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(
      CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
      static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}

/// The screen's text without VT escape sequences (CSI and OSC) or CRs.
std::string without_escapes(std::string_view drawn) {
  std::string text;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == '\x1b' && i + 1 < drawn.size() && drawn[i + 1] == '[') {
      i += 2;
      while (i < drawn.size() && (drawn[i] < 0x40 || drawn[i] > 0x7e)) ++i;
    } else if (drawn[i] == '\x1b' && i + 1 < drawn.size() &&
               drawn[i + 1] == ']') {
      while (i < drawn.size() && drawn[i] != '\a') ++i;
    } else if (drawn[i] != '\r') {
      text += drawn[i];
    }
  }
  return text;
}

/// The lines of a text, without their line ends or empty ones.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
    end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

/// xorcalc.exe running inside a pseudo console of its own.
class ProgramAtAConsole {
 public:
  ProgramAtAConsole() {
    HANDLE console_input = nullptr;
    HANDLE console_output = nullptr;
    EXPECT_TRUE(CreatePipe(&console_input, &keys_, nullptr, 0));
    EXPECT_TRUE(CreatePipe(&screen_, &console_output, nullptr, 0));
    EXPECT_EQ(CreatePseudoConsole({120, 40}, console_input, console_output, 0,
                                  &console_),
              S_OK);
    CloseHandle(console_input);
    CloseHandle(console_output);

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // With null standard handles, which the console then gives it: without
    // this flag the child inherits this process's, which ctest redirects.
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.lpAttributeList =
        reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    EXPECT_TRUE(InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0,
                                                  &size));
    EXPECT_TRUE(UpdateProcThreadAttribute(
        startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE,
        console_, sizeof console_, nullptr, nullptr));
    std::wstring command = L"\"" XORCALC_PATH L"\"";
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                               EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                               &startup.StartupInfo, &started));
    DeleteProcThreadAttributeList(startup.lpAttributeList);
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    // The pseudo console stops drawing while nobody reads what it drew.
    reader_ = std::thread([this] {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(screen_, buffer, sizeof buffer, &got, nullptr) != FALSE &&
             got > 0) {
        const std::lock_guard<std::mutex> lock(drawn_mutex_);
        drawn_.append(buffer, got);
      }
    });
  }

  ~ProgramAtAConsole() {
    if (process_ != nullptr) {
      TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    ClosePseudoConsole(console_);  // which ends the reader's pipe
    reader_.join();
    CloseHandle(screen_);
    CloseHandle(keys_);
  }

  ProgramAtAConsole(const ProgramAtAConsole&) = delete;
  ProgramAtAConsole& operator=(const ProgramAtAConsole&) = delete;

  /// Waits until every line of `texts` (GBK) is on the screen, as Chinese.
  bool shows(std::initializer_list<std::string> texts) {
    std::string screen;
    const bool shown = eventually([&] {
      screen = without_escapes(drawn());
      bool all = true;
      for (const std::string& text : texts) {
        for (const std::string& line : lines_of(utf8_of_gbk(text))) {
          all = all && screen.find(line) != std::string::npos;
        }
      }
      return all;
    });
    if (!shown) ADD_FAILURE() << "the screen shows only: " << screen;
    return shown;
  }

  /// Types keys as a terminal sends them: Enter as CR, an arrow as its VT
  /// escape sequence.
  void type(std::string_view keys) const {
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(keys_, keys.data(), static_cast<DWORD>(keys.size()),
                          &put, nullptr));
  }

  /// The exit status, or -1 while the program is still running in time.
  long long ending() {
    if (WaitForSingleObject(process_, static_cast<DWORD>(kPatience.count())) !=
        WAIT_OBJECT_0) {
      return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    CloseHandle(process_);
    process_ = nullptr;
    return status;
  }

 private:
  std::string drawn() {
    const std::lock_guard<std::mutex> lock(drawn_mutex_);
    return drawn_;
  }

  HPCON console_ = nullptr;
  HANDLE keys_ = nullptr;
  HANDLE screen_ = nullptr;
  HANDLE process_ = nullptr;
  std::thread reader_;
  std::mutex drawn_mutex_;
  std::string drawn_;
};

TEST(ProgramAtAConsole, ShowsEachPromptAsChineseAndEndsOnASingleKey) {
  // q, and the up arrow, a key that types no character.
  for (const std::string_view key : {"q", "\x1b[A"}) {
    SCOPED_TRACE("key " + testing::PrintToString(std::string(key)));
    ProgramAtAConsole program;
    ASSERT_TRUE(program.shows(
        {text(Message::banner), text(Message::calculation_prompt)}));
    program.type("12 34 00\r");
    ASSERT_TRUE(program.shows({with_k(Message::running_line, "12"),
                               with_k(Message::running_line, "26"),
                               with_k(Message::result_line, "26"),
                               text(Message::choice_menu)}));
    program.type("1\r");
    ASSERT_TRUE(
        program.shows({text(Message::farewell), text(Message::exit_prompt)}));
    program.type(key);
    EXPECT_EQ(program.ending(), 0);
  }
}

}  // namespace
