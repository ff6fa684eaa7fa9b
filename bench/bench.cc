// Measures xorcalc against the stdio peer and `wc -w` on the same input,
// against copying its output to a file, the floor for the job, and against
// cat of what it shows at a terminal: batch time, start-up time, peak
// memory on huge input and write calls. Exits 1
// when a goal is not met or a figure could not be measured.
//
// With --against, measures instead the batch against another build of
// xorcalc, such as one without a trick whose gain a comment gives, the two
// run in turn: the ratio is this build's time over the other's.
//
// Usage: xorcalc_bench [runs] [--against OTHER_XORCALC]
// (every figure is a median over the runs; 7 runs unless given)

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Measure {
  double seconds = 0;
  long write_calls = 0;
};

/// `argv` as posix_spawn takes it, ended by a null pointer.
std::vector<char*> arguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  return args;
}

/// Runs `argv` with standard input and output redirected to files.
Measure run(const std::vector<std::string>& argv, const std::string& input,
            const std::string& output) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args = arguments(argv);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  Measure measure;
  measure.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();

  // A child that has ended but is not yet reaped still shows its counters.
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "syscw:") measure.write_calls = value;
  }
  waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&files);
  return measure;
}

/// Runs `argv` with standard input from a file and its output to a new
/// pseudo-terminal at a UTF-8 locale, which this process reads as fast as it
/// can, keeping what it shows where `shown` is given. The time runs until
/// the child has ended and the terminal shows all it wrote.
double run_at_a_terminal(const std::vector<std::string>& argv,
                         const std::string& input, std::string* shown) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(terminal);
  unlockpt(terminal);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, ptsname(terminal),
                                   O_WRONLY | O_NOCTTY, 0);
  posix_spawn_file_actions_addclose(&files, terminal);
  std::vector<char*> args = arguments(argv);
  std::string locale = "LC_ALL=C.UTF-8";
  std::vector<char*> environment = {locale.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(),
                   environment.data()) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  // Once the child has closed the terminal's other end, reads fail (EIO).
  char buffer[1 << 16];
  for (ssize_t got = 0; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
    if (shown != nullptr) shown->append(buffer, static_cast<std::size_t>(got));
  }
  waitpid(pid, nullptr, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  close(terminal);
  posix_spawn_file_actions_destroy(&files);
  return seconds;
}

/// The peak resident memory of `program` reading `input`, in KiB. The kernel's
/// own figure for a child also counts what its parent held before the exec,
/// so the child is stopped as it exits and its own high-water mark is read.
long peak_kib(const std::string& program, const std::string& input) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = -1;
  while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) &&
         !WIFSIGNALED(status)) {
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream proc_status("/proc/" + std::to_string(pid) + "/status");
      for (std::string key; proc_status >> key;) {
        if (key == "VmHWM:") proc_status >> peak;
      }
    }
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  }
  return peak;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// 300,000 calculations as people type them: entries that are bytes, so
/// two hexadecimal digits fifteen times in sixteen, a calculation of 1 to 20
/// of them, ended by 00 where it has fewer than 20, then 2 to start again.
std::string batch_transcript() {
  std::mt19937 random(20261222);  // NOLINT: the same transcript every run
  std::uniform_int_distribution<int> byte(1, 0xff);
  std::uniform_int_distribution<int> length(1, 20);
  std::string text;
  char entry[4];
  for (int calculation = 0; calculation < 300000; ++calculation) {
    const int entries = length(random);
    for (int i = 0; i < entries; ++i) {
      text.append(entry, static_cast<std::size_t>(std::snprintf(
                             entry, sizeof entry, "%x ", byte(random))));
    }
    if (entries < 20) text += "00 ";
    text += "2\n";
  }
  return text;
}

/// A file of 256 MiB made of `pattern` repeated, then a line end.
void write_huge(const std::string& path, const std::string& pattern) {
  const std::size_t size = std::size_t{256} << 20;
  std::string block;
  while (block.size() < (1 << 20)) block += pattern;
  block.resize(1 << 20);
  std::ofstream file(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += block.size())
    file << block;
  file << '\n';
}

/// Whether every goal was met and every figure measured.
bool all_met = true;
bool noted(bool met) {
  all_met = all_met && met;
  return met;
}
const char* verdict(bool met) { return noted(met) ? "met" : "NOT MET"; }

/// The batch, this build against `other`, in turn, with the same output.
int compare_batch(const std::string& other, int runs, const std::string& folder,
                  const std::string& batch) {
  const std::vector<std::string> ours = {XORCALC_PATH};
  const std::vector<std::string> theirs = {other};
  run(ours, batch, folder + "/ours.out");
  run(theirs, batch, folder + "/theirs.out");
  const bool identical =
      slurp(folder + "/ours.out") == slurp(folder + "/theirs.out");
  std::vector<double> ours_seconds;
  std::vector<double> theirs_seconds;
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    ours_seconds.push_back(run(ours, batch, "/dev/null").seconds);
    theirs_seconds.push_back(run(theirs, batch, "/dev/null").seconds);
    ratios.push_back(ours_seconds.back() / theirs_seconds.back());
  }
  std::printf("batch: %d runs in turn, medians\n", runs);
  std::printf("  this build   %8.4f s\n", median(ours_seconds));
  std::printf("  %s %8.4f s\n", other.c_str(), median(theirs_seconds));
  std::printf("  this / other    %.3f  (pair by pair, median)\n",
              median(ratios));
  std::printf("  output identical: %s\n", noted(identical) ? "yes" : "NO");
  for (const char* name : {"/ours.out", "/theirs.out"}) {
    (void)std::remove((folder + name).c_str());
  }
  return identical ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::string against;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--against" && i + 1 < argc) {
      against = argv[++i];
    } else if (const long given = std::strtol(argv[i], nullptr, 10);
               given > 0) {
      runs = static_cast<int>(given);
    } else {
      (void)std::fprintf(stderr, "usage: %s [runs] [--against OTHER_XORCALC]\n",
                         argv[0]);
      return 2;
    }
  }
  char folder_template[] = "/tmp/xorcalc-bench-XXXXXX";
  if (mkdtemp(folder_template) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = folder_template;
  const std::string batch = folder + "/batch.txt";
  if (!against.empty()) {
    write_file(batch, batch_transcript());
    const int status = compare_batch(against, runs, folder, batch);
    (void)std::remove(batch.c_str());
    rmdir(folder.c_str());
    return status;
  }
  const std::string typical = folder + "/typical.txt";
  const std::string line = folder + "/line.txt";
  const std::string number = folder + "/number.txt";
  write_file(batch, batch_transcript());
  write_file(typical, "12 34 00\n1\n\n");
  write_huge(line, "1 ");
  write_huge(number, "7");

  const std::vector<std::string> xorcalc = {XORCALC_PATH};
  const std::vector<std::string> peer = {STDIO_PEER_PATH};
  const std::vector<std::string> wc = {"env", "LC_ALL=C", "wc", "-w"};
  const std::vector<std::string> copy = {"dd", "bs=64K", "status=none"};
  const std::string ours_out = folder + "/xorcalc.out";
  const std::string copy_out = folder + "/copy.out";

  // Same bytes out, and how many writes they took.
  const Measure batch_run = run(xorcalc, batch, ours_out);
  run(peer, batch, folder + "/peer.out");
  const std::string output = slurp(ours_out);
  const bool identical = output == slurp(folder + "/peer.out");
  const double output_mib = static_cast<double>(output.size()) / (1 << 20);
  const double writes_per_mib =
      static_cast<double>(batch_run.write_calls) / output_mib;

  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> counting;
  std::vector<double> ours_to_file;
  std::vector<double> copying;
  std::vector<double> ours_start;
  std::vector<double> theirs_start;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(run(xorcalc, batch, "/dev/null").seconds);
    theirs.push_back(run(peer, batch, "/dev/null").seconds);
    counting.push_back(run(wc, batch, "/dev/null").seconds);
    ours_to_file.push_back(run(xorcalc, batch, ours_out).seconds);
    copying.push_back(run(copy, ours_out, copy_out).seconds);
  }
  for (int i = 0; i < runs * 30; ++i) {
    ours_start.push_back(run(xorcalc, typical, "/dev/null").seconds);
    theirs_start.push_back(run(peer, typical, "/dev/null").seconds);
  }
  // At a UTF-8 terminal, against cat of the very bytes it wrote there; the
  // terminal turns each line end into CR LF for both.
  // A tenth of the batch, as a terminal takes some 12 MB a second here.
  const std::string part = folder + "/part.txt";
  const std::string whole_batch = slurp(batch);
  write_file(part, whole_batch.substr(
                       0, whole_batch.find('\n', whole_batch.size() / 10) + 1));
  std::string at_terminal;
  run_at_a_terminal(xorcalc, part, &at_terminal);
  std::string written = at_terminal;
  std::erase(written, '\r');
  const std::string terminal_copy = folder + "/terminal.txt";
  write_file(terminal_copy, written);
  std::string cat_shown;
  const std::vector<std::string> cat = {"cat", terminal_copy};
  run_at_a_terminal(cat, part, &cat_shown);
  const bool terminal_identical = cat_shown == at_terminal;
  // The terminal is the noisiest peer: three times the runs, and the ratio
  // pair by pair.
  std::vector<double> ours_at_terminal;
  std::vector<double> cat_at_terminal;
  std::vector<double> terminal_ratios;
  for (int i = 0; i < runs * 3; ++i) {
    ours_at_terminal.push_back(run_at_a_terminal(xorcalc, part, nullptr));
    cat_at_terminal.push_back(run_at_a_terminal(cat, part, nullptr));
    terminal_ratios.push_back(ours_at_terminal.back() / cat_at_terminal.back());
  }
  const long typical_kib = peak_kib(XORCALC_PATH, typical);
  const long line_kib = peak_kib(XORCALC_PATH, line);
  const long number_kib = peak_kib(XORCALC_PATH, number);
  const long peer_number_kib = peak_kib(STDIO_PEER_PATH, number);

  const double batch_ratio = median(ours) / median(theirs);
  const double wc_ratio = median(ours) / median(counting);
  const double floor_ratio = median(ours_to_file) / median(copying);
  const double start_ratio = median(ours_start) / median(theirs_start);

  std::printf("batch: %zu bytes in, %.1f MiB out, %d runs, medians\n",
              slurp(batch).size(), output_mib, runs);
  std::printf("  xorcalc      %8.4f s\n", median(ours));
  std::printf("  stdio peer   %8.4f s\n", median(theirs));
  std::printf("  wc -w        %8.4f s\n", median(counting));
  std::printf("  output identical to the peer's: %s\n",
              noted(identical) ? "yes" : "NO");
  std::printf("  xorcalc / peer  %.3f  (goal <= 0.100: %s)\n", batch_ratio,
              verdict(batch_ratio <= 0.1));
  std::printf("  xorcalc / wc -w %.3f  (goal <= 1.000: %s)\n", wc_ratio,
              verdict(wc_ratio <= 1.0));
  std::printf("batch to a file, against copying its output to a file\n");
  std::printf("  xorcalc      %8.4f s\n", median(ours_to_file));
  std::printf("  dd bs=64K    %8.4f s\n", median(copying));
  std::printf("  xorcalc / dd    %.3f  (goal <= 3.000: %s)\n", floor_ratio,
              verdict(floor_ratio <= 3.0));
  std::printf("start-up: typical run, %d runs, medians\n", runs * 30);
  std::printf("  xorcalc      %8.5f s\n", median(ours_start));
  std::printf("  stdio peer   %8.5f s\n", median(theirs_start));
  std::printf("  xorcalc / peer  %.3f  (goal <= 1.250: %s)\n", start_ratio,
              verdict(start_ratio <= 1.25));
  const double terminal_ratio = median(terminal_ratios);
  std::printf(
      "a tenth of the batch to a UTF-8 terminal, %d runs, against "
      "cat of what it shows, %.1f MiB\n",
      runs * 3, static_cast<double>(written.size()) / (1 << 20));
  std::printf("  xorcalc      %8.4f s\n", median(ours_at_terminal));
  std::printf("  cat          %8.4f s\n", median(cat_at_terminal));
  std::printf("  the same on the terminal: %s\n",
              noted(terminal_identical && !at_terminal.empty()) ? "yes" : "NO");
  std::printf("  xorcalc / cat   %.3f  (pair by pair; goal <= 1.250: %s)\n",
              terminal_ratio, verdict(terminal_ratio <= 1.25));
  std::printf("peak memory\n");
  // -1 where the kernel's figure could not be read.
  const bool measured = noted(typical_kib > 0 && line_kib > 0 &&
                              number_kib > 0 && peer_number_kib > 0);
  std::printf("  measured: %s\n", measured ? "yes" : "NO");
  std::printf("  typical run        %6ld KiB\n", typical_kib);
  std::printf("  256 MiB line       %6ld KiB  (goal within 1024 KiB: %s)\n",
              line_kib, verdict(line_kib - typical_kib <= 1024));
  std::printf("  256 MiB number     %6ld KiB  (goal within 1024 KiB: %s)\n",
              number_kib, verdict(number_kib - typical_kib <= 1024));
  std::printf("  stdio peer on the 256 MiB number %6ld KiB\n", peer_number_kib);
  std::printf(
      "writes: %ld calls for %.1f MiB, %.1f per MiB  (goal <= 64: %s)\n",
      batch_run.write_calls, output_mib, writes_per_mib,
      verdict(batch_run.write_calls > 0 && writes_per_mib <= 64));

  for (const std::string& file :
       {batch, typical, line, number, ours_out, copy_out, terminal_copy,
        folder + "/peer.out"}) {
    (void)std::remove(file.c_str());
  }
  rmdir(folder.c_str());
  return all_met ? 0 : 1;
}
