/*
 * Starts a program with its three standard streams redirected and returns its exit status and what
 * it wrote. The public functions are thin wrappers around one worker per host, run_started on
 * Windows and run_around on POSIX hosts. The worker puts the input in a file or a pipe, starts the
 * program, waits for it, and reads the output files before their temporary directory goes. Limits
 * and a terminal exist on POSIX hosts only, so tests ask the has_ functions before calling the
 * functions that throw on Windows.
 */
#include "support/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "support/e2e.h"
#include "support/windows_argument.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace e2e {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

HANDLE inheritable(const fs::path& p, DWORD access, DWORD disposition) {
  // The TRUE makes the handle inheritable; without it the started program could not use it as a
  // standard stream.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + p.string());
  return h;
}

}  // namespace

namespace {

// piped: standard input is a pipe this process writes input into while the program runs, not
// a file.
Result run_started(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                   const std::string& input, bool piped) {
  // Standard output and error go through files, so nothing can block on a pipe.
  TempDir io;
  const fs::path in = io.path / "in", out = io.path / "out", err = io.path / "err";
  write_file(in, input);
  fs::path exe = program;
  exe.make_preferred();
  // The command line starts with the program's own path, since the C runtime takes the first word
  // as argv[0].
  std::wstring command = quoted_argument(exe.wstring());
  // The arguments are UTF-8, as the program receives them.
  for (const std::string& a : args)
    command += L" " + quoted_argument(fs::path(std::u8string(a.begin(), a.end())).wstring());
  fs::path dir = cwd;
  dir.make_preferred();

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  HANDLE pipe_in = nullptr;
  if (piped) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&si.hStdInput, &pipe_in, &sa, 0)) throw std::runtime_error("cannot make a pipe");
    // If the program inherited the writing end, its standard input would never reach an end.
    SetHandleInformation(pipe_in, HANDLE_FLAG_INHERIT, 0);
  } else {
    si.hStdInput = inheritable(in, GENERIC_READ, OPEN_EXISTING);
  }
  si.hStdOutput = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  si.hStdError = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  const BOOL started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, dir.c_str(), &si, &pi);
  // With this process's copy of the reading end closed, WriteFile fails once the program stops
  // reading, instead of blocking on a full pipe.
  CloseHandle(si.hStdInput);
  CloseHandle(si.hStdOutput);
  CloseHandle(si.hStdError);
  if (piped) {
    for (std::size_t at = 0; started && at < input.size();) {
      // At most 65536 bytes go at a time: 150000 bytes are offered as 65536, 65536 and 18928 when
      // each write is taken whole.
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(input.size() - at, 1 << 16));
      DWORD n = 0;
      if (!WriteFile(pipe_in, input.data() + at, want, &n, nullptr)) break;  // the program no longer reads
      at += n;
    }
    // Closing the writing end is what gives the program its end of input.
    CloseHandle(pipe_in);
  }
  // Thrown only here, after the stream handles and the pipe are closed.
  if (!started) throw std::runtime_error("cannot start " + exe.string());
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  Result r;
  r.exit_code = static_cast<int>(code);
  r.process_id = static_cast<long>(pi.dwProcessId);
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

}  // namespace

Result run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                   const std::string& input) {
  return run_started(program, args, cwd, input, false);
}

Result run_program_piped(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                         const std::string& input) {
  return run_started(program, args, cwd, input, true);
}

bool has_file_size_limit() { return false; }

Result run_program_with_file_limit(const fs::path&, const std::vector<std::string>&, const fs::path&,
                                   const std::string&, long long) {
  throw std::runtime_error("Windows holds no program to a file size");
}

bool has_surroundings() { return false; }

Result run_program_in(const fs::path&, const std::vector<std::string>&, const fs::path&, const std::string&,
                      const Surroundings&) {
  throw std::runtime_error("the surroundings of a started program are a POSIX host's");
}

#else

namespace {

// The bytes of a pseudo-terminal's main side until every program holding its other side has let
// it go (a read then fails with EIO).
std::string read_terminal(int fd) {
  std::string bytes;
  char buf[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got > 0) {
      bytes.append(buf, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return bytes;
  }
}

// piped: standard input is a pipe this process writes input into while the program runs, not a
// file.
Result run_around(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                  const std::string& input, const Surroundings& around, bool piped = false) {
  // Standard output and error go through files, so nothing can block on a pipe.
  TempDir io;
  const fs::path in = io.path / "in", out = io.path / "out", err = io.path / "err";
  write_file(in, input);
  // argv[0] is the bare file name; execv gets the full path separately.
  std::vector<std::string> words{program.filename().string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not change from here until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int terminal = -1;
  std::string terminal_name;
  if (around.terminal_error) {
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 || ::ptsname(terminal) == nullptr)
      throw std::runtime_error("no pseudo-terminal");
    // ptsname may reuse its buffer, so the name is copied.
    terminal_name = ::ptsname(terminal);
  }
  int pipe_ends[2] = {-1, -1};
  if (piped) {
    // O_CLOEXEC closes both original ends at execv, so the program holds no writing end that would
    // keep its input from ending. The copy dup2 makes on descriptor 0 lacks the flag and stays
    // open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // A program that stops reading early is no failure of this process.
    std::signal(SIGPIPE, SIG_IGN);
  }
  const fs::path out_to = around.standard_output.empty() ? out : around.standard_output;
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // An ignored signal stays ignored across execv, so the default is restored for the program.
    std::signal(SIGPIPE, SIG_DFL);
    int fi = piped ? pipe_ends[0] : ::open(in.c_str(), O_RDONLY);
    // Opened before chdir, so a relative standard_output is taken from this process's directory
    // and not from cwd.
    int fo = ::open(out_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = -1;
    if (around.terminal_error) {
      ::close(terminal);
      // Only the child opens this side, so read_terminal sees the end once the program and its
      // children have let it go.
      fe = ::open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
      // The bytes as the program writes them: no LF turned into CR LF on the way.
      termios mode;
      if (fe >= 0 && ::tcgetattr(fe, &mode) == 0) {
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(fe, TCSANOW, &mode);
      }
    } else {
      fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // The status 127 reports a failed set-up as a shell reports a command not found. _exit skips
    // the exit handlers and buffered output copied from the parent. A relative program path is
    // looked up from cwd, as execv comes after chdir.
    if (fi < 0 || fo < 0 || fe < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    // Zero is a real limit; only a negative value means none. The limit also covers the files that
    // catch standard output and error.
    if (around.max_file_bytes >= 0) {
      // A signal ignored here would stay ignored in the program: the test would see the
      // program's handling of the limit only if it made none of its own.
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{static_cast<rlim_t>(around.max_file_bytes), static_cast<rlim_t>(around.max_file_bytes)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    // Set last, just before execv, and kept by the program across it.
    if (around.max_memory_bytes >= 0) {
      const rlimit limit{static_cast<rlim_t>(around.max_memory_bytes), static_cast<rlim_t>(around.max_memory_bytes)};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (piped) {
    ::close(pipe_ends[0]);
    for (std::size_t at = 0; at < input.size();) {
      const ssize_t n = ::write(pipe_ends[1], input.data() + at, input.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the program no longer reads
      // A pipe may take fewer bytes than offered; the next round goes on from there.
      at += static_cast<std::size_t>(n);
    }
    ::close(pipe_ends[1]);
  }
  Result r;
  if (around.terminal_error) {
    // The terminal is drained before waitpid: a program that filled its buffer would block, and
    // the wait would never end.
    r.err = read_terminal(terminal);
    ::close(terminal);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137, as in a shell.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.process_id = static_cast<long>(pid);
  // Output sent elsewhere is not read back, as it may be a device; r.out stays empty.
  if (around.standard_output.empty()) r.out = read_file(out);
  if (!around.terminal_error) r.err = read_file(err);
  return r;
}

}  // namespace

Result run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                   const std::string& input) {
  return run_around(program, args, cwd, input, {});
}

Result run_program_piped(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                         const std::string& input) {
  return run_around(program, args, cwd, input, {}, true);
}

bool has_file_size_limit() { return true; }

Result run_program_with_file_limit(const fs::path& program, const std::vector<std::string>& args,
                                   const fs::path& cwd, const std::string& input, long long max_file_bytes) {
  // The other fields keep their defaults: no memory limit, and both streams caught in files.
  Surroundings around;
  around.max_file_bytes = max_file_bytes;
  return run_around(program, args, cwd, input, around);
}

bool has_surroundings() { return true; }

Result run_program_in(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
                      const std::string& input, const Surroundings& around) {
  return run_around(program, args, cwd, input, around);
}

#endif

}  // namespace e2e
