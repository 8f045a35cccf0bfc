// Load on the maker's server over loopback, beside nginx serving the same site folder in the
// same run: static files with wrk against both, 1,000 keep-alive connections, the board's
// newest page, then threads listing and publishing at once with each kind's rate and 99th
// percentile, the board's rows counted afterwards.
//
// Usage: bench_server [SECONDS per run, default 3]. Needs wrk and nginx on the PATH.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/web_request.h"
#include "server/board_service.h"
#include "testing/server_process.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"

namespace {

using namespace vexlune;
using namespace vexlune::server;
using Clock = std::chrono::steady_clock;

// Runs the command through the shell and returns all it writes to standard output, read 4096 bytes
// at a time until fread returns 0. If popen fails, the result is empty. The exit status from
// pclose is not looked at, so callers judge success from the text alone; wrk's callers append
// "2>&1" so its errors land in the same text.
std::string run_capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Binds a loopback socket to port 0 so the kernel picks an unused port, reads the chosen port back
// with getsockname, closes the socket and returns the port in host byte order.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Figures from one wrk run; each default (0 rps, "?" latency, no errors) stays when wrk's output
// has no matching line.
struct WrkResult {
  double rps = 0;
  std::string p99 = "?";
  long errors = 0;  // socket errors and non-2xx/3xx answers
};

// Builds the wrk command with --latency so the percentile table is printed, and adds a Lua script
// when given one (used for POST bodies). Every figure is then pulled from the captured text by a
// regex: the request rate, the 99th percentile and the error counts.
WrkResult wrk(const std::string& url, int connections, int seconds,
              const std::string& script = {}) {
  // Keeps the thread count no larger than the connection count, and at most two.
  const int threads = std::min(2, connections);
  std::string command = "wrk --latency -t" + std::to_string(threads) + " -c" +
                        std::to_string(connections) + " -d" + std::to_string(seconds) + "s ";
  if (!script.empty()) command += "-s " + script + " ";
  const std::string out = run_capture(command + url + " 2>&1");
  WrkResult r;
  std::smatch m;
  if (std::regex_search(out, m, std::regex("Requests/sec:\\s+([0-9.]+)"))) r.rps = std::stod(m[1]);
  // The leading blank ties the match to the "99%" row of the latency table; the unit is kept as
  // wrk prints it (e.g. "1.23ms"), which is why p99 is a string.
  if (std::regex_search(out, m, std::regex("\\s99%\\s+([0-9.]+\\w+)"))) r.p99 = m[1];
  if (std::regex_search(out, m, std::regex("Non-2xx or 3xx responses: (\\d+)")))
    r.errors += std::stol(m[1]);
  if (std::regex_search(out, m,
                        std::regex("connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)"))) {
    // Groups 1 to 4 are the connect, read, write and timeout error counts, all added into one
    // error total with the non-2xx/3xx count.
    for (int k = 1; k <= 4; ++k)
      r.errors += std::stol(m[k]);
  }
  // A zero rate means no "Requests/sec" line was found, so wrk's raw output is shown to explain
  // why.
  if (r.rps == 0) std::cerr << out;
  return r;
}

// Writes a minimal nginx.conf into dir and spawns nginx serving www on the given loopback port.
// "daemon off" keeps nginx in the foreground as the spawned child, so pid_ is the process that the
// destructor signals and waits for. All temp paths point into dir/tmp so nginx writes only under
// dir, and "user root" is added only when running as root.
class Nginx {
 public:
  Nginx(const std::filesystem::path& dir, const std::filesystem::path& www, int port) {
    std::filesystem::create_directories(dir / "tmp");
    const std::string conf = (dir / "nginx.conf").string();
    std::ofstream(conf) << "daemon off; worker_processes 2; pid " << (dir / "nginx.pid").string()
                        << "; error_log " << (dir / "error.log").string() << ";\n"
                        << (::geteuid() == 0 ? "user root;\n" : "")
                        << "events { worker_connections 8192; }\n"
                           "http { access_log off; sendfile on; tcp_nopush on;"
                           " keepalive_requests 100000000; keepalive_timeout 120;"
                           " types { text/plain txt; image/jpeg jpg; text/html html; }"
                        << " client_body_temp_path " << (dir / "tmp").string() << ";"
                        << " proxy_temp_path " << (dir / "tmp").string() << ";"
                        << " fastcgi_temp_path " << (dir / "tmp").string() << ";"
                        << " uwsgi_temp_path " << (dir / "tmp").string() << ";"
                        << " scgi_temp_path " << (dir / "tmp").string() << ";"
                        << " server { listen 127.0.0.1:" << port << "; root " << www.string()
                        << "; } }\n";
    std::vector<std::string> words = {"nginx", "-c", conf, "-p", dir.string()};
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // No readiness check follows: a fixed half-second wait gives nginx time to bind before
    // running() is checked and wrk starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // SIGQUIT asks nginx for a graceful shutdown, and waitpid reaps the child before the object is
  // gone.
  ~Nginx() {
    if (pid_ > 0) {
      ::kill(pid_, SIGQUIT);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // kill with signal 0 sends nothing; it only tests whether the pid can still be signalled.
  bool running() const { return pid_ > 0 && ::kill(pid_, 0) == 0; }

 private:
  pid_t pid_ = -1;
};

// Takes the samples by value so sorting leaves the caller's vector as it was. The index is floor(p
// * size), clamped to the last element. Example: 250 samples at p = 0.99 give 247.5, so index 247,
// the 248th smallest; 50 samples give 49.5, so index 49, the largest. No samples give 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// Percent-encoded publish body (gn=pb) up to the group name. The name is inserted raw; the bench
// names use only ASCII letters, digits and hyphens, so they need no encoding.
const std::string PUBLISH_HEAD = "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9A";
// The rest of the publish body after the name, already percent-encoded.
const std::string PUBLISH_TAIL =
    "%0A%E5%9C%B0%E5%9D%80%EF%BC%9Ahttp%3A%2F%2Fpan.baidu.com%2Fmbox%2Fhomepage%3Fshort%3Dbench"
    "%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9A%E5%8E%8B%E5%8A%9B%E6%B5%8B%E8%AF%95%E7%BE%A4%0A%0A";

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and max raises it to one second.
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // With SIGPIPE ignored, a peer closing a connection mid-write makes the write fail with an error
  // instead of ending the bench.
  signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  // Raises the open-file soft limit to the hard limit. The wrk and nginx children inherit it,
  // which the 1,000-connection run needs.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  // Declared first so it is destroyed after the server and nginx, which use folders inside it.
  testing::TempDir dir;
  const std::string site = (dir.path() / "site").string();
  const int port = free_port();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  std::filesystem::create_directories(site);
  testing::write_demo(site, base);
  testing::ServerProcess server(site, {"--publish-limit", "0", "--nickname-limit", "0"},
                                "127.0.0.1:" + std::to_string(port));
  const int nginx_port = free_port();
  // nginx's root is the site's www folder, so both servers serve the same files.
  Nginx nginx(dir.path() / "nginx", std::filesystem::path(site) / "www", nginx_port);
  if (!nginx.running()) {
    std::cerr << "bench_server: nginx did not start\n";
    return 1;
  }
  const std::string nginx_base = "http://127.0.0.1:" + std::to_string(nginx_port);

  std::printf("== static files, 100 keep-alive connections, best of 5 runs of %d s\n", seconds);
  std::printf("%-24s %14s %14s %8s %10s %10s\n", "file", "server rps", "nginx rps", "ratio",
              "server p99", "nginx p99");
  // The machine is shared and its load moves within seconds: five alternating rounds, the
  // best and the median of each side shown.
  constexpr int ROUNDS = 5;
  // Five rounds per file, alternating the two servers, so load that drifts during the run falls on
  // both sides alike.
  for (const std::string path : {"/baiduyun/yun1.txt", "/posters/1.jpg", "/posters/3.jpg"}) {
    std::vector<WrkResult> ours, theirs;
    for (int round = 0; round < ROUNDS; ++round) {
      ours.push_back(wrk(base + path, 100, seconds));
      theirs.push_back(wrk(nginx_base + path, 100, seconds));
    }
    // After sorting by rate, back() is each side's best run and index ROUNDS / 2 = 2 is the median
    // of five.
    const auto by_rps = [](const WrkResult& a, const WrkResult& b) { return a.rps < b.rps; };
    std::sort(ours.begin(), ours.end(), by_rps);
    std::sort(theirs.begin(), theirs.end(), by_rps);
    // Errors from all ten runs of this file are summed; any error at all marks the row "ERRORS".
    long errors = 0;
    for (int k = 0; k < ROUNDS; ++k)
      errors += ours[k].errors + theirs[k].errors;
    const WrkResult& a = ours.back();
    const WrkResult& b = theirs.back();
    // The divisor is at least 1, so a median nginx run with 0 rps gives no division by zero; the
    // best-run ratio prints 0.0 in that case instead.
    const double median_ratio = ours[ROUNDS / 2].rps / std::max(1.0, theirs[ROUNDS / 2].rps);
    std::printf("%-24s %14.0f %14.0f %8.2f %10s %10s  median ratio %.2f%s\n", path.c_str(), a.rps,
                b.rps, b.rps > 0 ? a.rps / b.rps : 0.0, a.p99.c_str(), b.p99.c_str(), median_ratio,
                errors ? "  ERRORS" : "");
  }

  std::printf("\n== 1,000 keep-alive connections at once, %d s\n", seconds);
  // One run per side against the same poster file, with 1,000 connections open at once.
  for (const auto& [name, url] : {std::pair{"server", base + "/posters/1.jpg"},
                                  std::pair{"nginx", nginx_base + "/posters/1.jpg"}}) {
    const WrkResult r = wrk(url, 1000, seconds);
    std::printf("%-8s %10.0f rps  p99 %8s  errors %ld\n", name, r.rps, r.p99.c_str(), r.errors);
  }

  std::printf("\n== board: 4 threads listing and 2 publishing at once, %d s\n", seconds);
  const std::string board = base + "/liuyan/post.php";
  // stop is the only signal the main thread sends to the workers. The counters are atomic because
  // all six workers update them. Each worker writes only its own list_ms[t] or publish_ms[t], so
  // those vectors need no lock, and main reads them only after every join.
  std::atomic<bool> stop{false};
  std::atomic<long> acknowledged{0}, list_failures{0}, publish_failures{0};
  std::vector<std::vector<double>> list_ms(4), publish_ms(2);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    // Each lister asks for a different page, with lastid 1, 4, 7 or 10. A reply counts as failed
    // only when it contains neither "[1,[" nor the second escaped text.
    workers.emplace_back([&, t] {
      while (!stop) {
        const auto begin = Clock::now();
        const std::string reply =
            web_request_text(board, 1, "gn=listnew&lastid=" + std::to_string(1 + t * 3));
        list_ms[t].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (find(reply, "[1,[") < 0 && find(reply, "\\u9519\\u8bef\\u63d0\\u793a") < 0)
          ++list_failures;
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    // Each publisher sets a nickname once to get a session cookie into jar. It then posts
    // repeatedly with names "bench-<thread>-<n>", which are unique across both threads and all
    // rounds; the final distinct-name check relies on this.
    workers.emplace_back([&, t] {
      std::string jar;
      web_request_text(board, 1, "gn=setnn&nickname=%E5%90%8D%E5%AD%97bench", nullptr, &jar);
      for (int n = 0; !stop; ++n) {
        // A fresh copy of the nickname cookies for each post, so whatever one reply does to the
        // cookies does not carry into the next post.
        std::string cookies = jar;
        const std::string name = "bench-" + std::to_string(t) + "-" + std::to_string(n);
        const auto begin = Clock::now();
        const std::string reply =
            web_request_text(board, 1, PUBLISH_HEAD + name + PUBLISH_TAIL, &cookies);
        publish_ms[t].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        // Only a reply containing the escaped success text counts as acknowledged; every other
        // reply is a publish failure.
        if (find(reply, "\\u7559\\u8a00\\u6210\\u529f") > 0) {
          ++acknowledged;
        } else {
          ++publish_failures;
        }
      }
    });
  }
  // Workers see stop only between requests, so each finishes the request it is on; the rates below
  // still divide by the nominal seconds.
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (std::thread& w : workers)
    w.join();
  std::vector<double> all_list, all_publish;
  for (const auto& v : list_ms)
    all_list.insert(all_list.end(), v.begin(), v.end());
  for (const auto& v : publish_ms)
    all_publish.insert(all_publish.end(), v.begin(), v.end());
  // The rate is samples over seconds, and the 99th percentile is taken over the samples of all
  // threads pooled together.
  std::printf("list     %8.0f rps  p99 %7.2f ms  failures %ld\n", all_list.size() / double(seconds),
              percentile(all_list, 0.99), list_failures.load());
  std::printf("publish  %8.0f rps  p99 %7.2f ms  failures %ld\n",
              all_publish.size() / double(seconds), percentile(all_publish, 0.99),
              publish_failures.load());

  // The newest page as the program asks for it after its first load.
  Board board_rows =
      open_sqlite_board_service((std::filesystem::path(site) / "vexlune.db").string(), false);
  // The newest entry's id. The wrk script asks for lastid newest - 10, but at least 1; e.g. newest
  // 137 gives lastid 127.
  const std::int64_t newest = board_rows.after(0, 1).newest_id;
  const std::string script = (dir.path() / "list.lua").string();
  // wrk sends GET unless told otherwise; this Lua script makes every request a form-encoded POST
  // with the listnew body.
  std::ofstream(script)
      << "wrk.method = \"POST\"\nwrk.body = \"gn=listnew&lastid="
      << std::max<std::int64_t>(1, newest - 10)
      << "\"\nwrk.headers[\"Content-Type\"] = \"application/x-www-form-urlencoded\"\n";
  const WrkResult page = wrk(board, 100, seconds, script);
  std::printf("\n== board newest page, 100 keep-alive connections, %d s\n", seconds);
  std::printf("newest page %8.0f rps  p99 %8s  errors %ld\n", page.rps, page.p99.c_str(),
              page.errors);

  // Nothing lost, nothing twice: every acknowledged post is a row, and each row once.
  const std::vector<StoredEntry> rows = board_rows.newest(1'000'000);
  // Each acknowledged post carries a unique name, so rows equal to acknowledged and one distinct
  // name per row mean no post was dropped or stored twice. The listing run before this publishes
  // nothing, so it does not change the counts.
  std::set<std::string> names;
  for (const StoredEntry& e : rows)
    names.insert(e.group_name);
  std::printf(
      "\nrows %zu, distinct %zu, acknowledged %ld: %s\n", rows.size(), names.size(),
      acknowledged.load(),
      rows.size() == static_cast<std::size_t>(acknowledged.load()) && names.size() == rows.size()
          ? "nothing lost or duplicated"
          : "MISMATCH");
  // Returns 0 even on MISMATCH or ERRORS; only nginx failing to start returns 1.
  return 0;
}
