// measure_process COMMAND [ARG...] [--then COMMAND [ARG...]]...
// Runs COMMAND once (and each command after a `--then` in turn, as long as
// the one before succeeded) and prints "<wall ns> <peak RSS KiB> <exit
// status> <CPU ns>" on standard output: the wall time on the monotonic clock
// from just before the first fork to the reaping of the last child, the
// highest peak resident set size of the children as the kernel accounts it,
// and their user plus system CPU time, which other load on the machine
// inflates far less than the wall time. The children's standard output is
// discarded, their standard error kept. Exits with the status of the last
// command run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct outcome {
  int code = 0;
  long max_rss_kib = 0;
  long long cpu_us = 0;
};

// Runs argv[0..] (null-terminated) and waits for it.
bool run(char** argv, outcome& out) {
  const pid_t child = fork();
  if (child < 0) {
    std::perror("measure_process: fork");
    return false;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execvp(argv[0], argv);
    std::perror("measure_process: exec");
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("measure_process: wait4");
    return false;
  }
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  out.max_rss_kib = std::max(out.max_rss_kib, usage.ru_maxrss);
  out.cpu_us += (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
                usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--then") == 0) {
    std::fprintf(stderr, "usage: measure_process COMMAND [ARG...] [--then COMMAND [ARG...]]...\n");
    return 2;
  }
  outcome out;
  const auto start = std::chrono::steady_clock::now();
  for (int first = 1; first < argc;) {
    int end = first;
    while (end < argc && std::strcmp(argv[end], "--then") != 0) ++end;
    if (end == first) {
      std::fprintf(stderr, "measure_process: no command after --then\n");
      return 2;
    }
    argv[end < argc ? end : argc] = nullptr;  // argv[argc] is null already
    if (!run(argv + first, out)) return 2;
    if (out.code != 0) break;
    first = end + 1;
  }
  const auto stop = std::chrono::steady_clock::now();
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
  std::printf("%lld %ld %d %lld\n", ns, out.max_rss_kib, out.code, out.cpu_us * 1000);
  return out.code;
}
