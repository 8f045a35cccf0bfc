#pragma once
// For tests: the real vexlune-server binary, run as a command or started on a
// loopback port, over a site folder of the test's own. The test target defines
// VEXLUNE_SERVER_BINARY, the path of the binary.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vexlune::server::testing {

// A folder removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vexlune-server-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct CommandResult {
  int status = -1;
  std::string out, err;
};

// Runs the server binary with `args` to its end.
inline CommandResult run_server_command(const std::vector<std::string>& args) {
  TempDir outputs;
  const std::string out_path = (outputs.path() / "out").string();
  const std::string err_path = (outputs.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> words{VEXLUNE_SERVER_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  CommandResult result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

// `vexlune-server serve DIR --listen 127.0.0.1:0 ...` until stopped; url() once it listens.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& dir,
                         std::vector<std::string> options = {"--publish-limit", "0",
                                                             "--nickname-limit", "0"},
                         const std::string& listen = "127.0.0.1:0",
                         const std::vector<std::string>& launcher = {},
                         const std::string& stderr_path = "") {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    if (!stderr_path.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // `launcher` runs the server, as "prlimit --nofile=N:N" does to give it fewer descriptors.
    std::vector<std::string> words = launcher;
    for (const std::string& w : {std::string(VEXLUNE_SERVER_BINARY), std::string("serve"), dir,
                                 std::string("--listen"), listen})
      words.push_back(w);
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
      ::close(pipe_fds[0]);
      throw std::runtime_error("cannot start the server");
    }
    out_fd_ = pipe_fds[0];
    // The first line says where it listens.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_fd_, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t at = line.find("http://");
    if (at == std::string::npos) {
      stop();
      throw std::runtime_error("the server did not start: " + line);
    }
    url_ = line.substr(at, line.find('\n', at) - at);
  }
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::string& url() const { return url_; }
  // SIGTERM (a clean stop) or SIGKILL; returns the exit status as the shell shows it.
  int stop(int signal_number = SIGTERM) {
    int result = -1;
    if (pid_ > 0) {
      ::kill(pid_, signal_number);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    out_fd_ = -1;
    return result;
  }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string url_;
};

// A demo site in a fresh folder; addresses in its data start with `base_url`.
inline void write_demo(const std::string& dir, const std::string& base_url = "http://127.0.0.1:1") {
  const CommandResult r = run_server_command({"demo", dir, "--base-url", base_url});
  if (r.status != 0) throw std::runtime_error("demo failed: " + r.err);
}

// The smallest site: one movie in the Baidu catalog, and the database.
inline void write_small_site(const std::string& dir) {
  TempDir lists;
  const auto list = lists.path() / "one.tsv";
  write_file(list,
             "name\tlink\ttype\thd\tposter\tintro\n"
             "A\thttp://pan.baidu.com/s/1a\tT\tH\thttp://127.0.0.1:1/p.jpg\tintroduction\n");
  const CommandResult r = run_server_command({"import-catalog", "baiduyun", list.string(), dir});
  if (r.status != 0) throw std::runtime_error("import failed: " + r.err);
}

}  // namespace vexlune::server::testing
