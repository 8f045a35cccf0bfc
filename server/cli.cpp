/*
 * Parses the vexlune-server command line and runs one of its commands. run_command chooses by the
 * first word. Each command reads its options with parse, checks its number of positional words,
 * then checks the site folder and database before touching them. Failures travel as exceptions
 * back to run_command, which prints one line and returns 2 for a UsageError and 1 for anything
 * else. serve blocks the stop signals, runs an HttpServer over the site's handler, and waits in
 * sigwait until one of those signals arrives.
 */
#include "server/cli.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <iostream>
#include <sstream>

#include "server/board_service.h"
#include "server/demo_site.h"
#include "server/mhd_server.h"
#include "server/routes.h"

#ifndef VEXLUNE_NOTICE_POST
// The notice post that demo uses when --notice-post is absent; a build may define another.
#define VEXLUNE_NOTICE_POST "vexlune"
#endif

namespace vexlune::server {
namespace {

constexpr std::string_view USAGE = R"(usage: vexlune-server COMMAND ...

  demo DIR --base-url URL [--notice-post ID]
      Writes a demo site into DIR: both catalogs, posters, the notice page, the board poster,
      advertisement pages and an empty board. Addresses inside the data start with URL, the
      address the program reaches the server at (http://127.0.0.1:28080).

  import-catalog baiduyun|360yunpan LIST.tsv DIR
      Replaces that catalog of the site DIR with the movies of a UTF-8 TSV list: a header
      line, then name, link, type, HD note, poster URL, introduction. Nothing is written
      unless every line is sound; each file is replaced atomically.

  board list DIR [--limit N]     the newest N entries (default 50), one a line
  board delete DIR ID            removes entry ID (the server may keep running)

  serve DIR [--listen HOST:PORT] [--publish-limit N] [--trusted-proxy ADDRESS]... [LIMITS]
      Serves the site: the files under DIR/www, the board, the request page and the search.
      --listen          default 127.0.0.1:8080
      --publish-limit   board posts and film requests per client a minute (default 10; 0 off);
                        a client is an IPv4 address or an IPv6 /64
      --nickname-limit  board nicknames per client a minute (default 20; 0 off)
      --trusted-proxy   a reverse proxy whose X-Forwarded-For names the client (repeatable);
                        it has no connection limit of its own
      --threads         threads answering requests, each over epoll (default one per core)
    Limits, each with a default for the open Internet:
      --max-connections     open connections in all (default 20000, fewer when descriptors
                            are short)
      --client-connections  open connections of one client (default 128; 0 off)
      --idle-timeout        seconds of silence before a connection closes (default 120)
      --request-timeout     seconds for a whole request head, and for a whole body (default 30)
      --response-timeout    seconds a response has to get going; after them the client must
                            take it at the minimum rate (default 30)
      --min-send-rate       bytes a second a client must take a response at (default 4096)
      --send-buffer         bytes of kernel send buffer per connection (default 262144;
                            0 leaves it to the kernel)
      --search-threads      searches at once, each on its own database reader (default 2)
      --search-queue        searches waiting beyond those; more are answered 503 (default 16)
      --search-budget-ms    time for a search, waiting included, before 503 (default 500)

  Everything the server keeps lives in DIR/vexlune.db (SQLite, WAL); back it up with
  sqlite3 DIR/vexlune.db ".backup copy.db" while it runs.
)";

// A bad command line or bad input: one line, then exit status 2 or 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Ends with status 1 rather than 2: the command line was right, but the folder, the file or the
// board refused.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command's words after parse: the words without a leading -- in their order, and each option
// with its value, with repeats kept.
struct Args {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;

  // The first value given wins, so "--limit 5 --limit 9" reads 5. The fallback is returned when
  // the option never appears.
  std::string option(const std::string& name, const std::string& fallback) const {
    for (const auto& [n, v] : options)
      if (n == name) return v;
    return fallback;
  }
  // Every value of a repeatable option in command-line order; empty when the option never appears.
  std::vector<std::string> all(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : options)
      if (n == name) out.push_back(v);
    return out;
  }
};

// Every option takes a value; `known` lists those the command accepts.
Args parse(const std::vector<std::string>& words, std::size_t from,
           std::initializer_list<std::string_view> known) {
  Args args;
  // Starts at `from` to skip the command words. board passes 2 so that "list" or "delete" is not
  // taken as a positional word.
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!w.starts_with("--")) {
      args.positional.push_back(w);
      continue;
    }
    // Both --name=value and --name value are accepted. In the second form the next word is taken
    // as the value even if it starts with --.
    std::string name = w, value;
    const std::size_t eq = w.find('=');
    bool has_value = eq != std::string::npos;
    if (has_value) {
      name = w.substr(0, eq);
      value = w.substr(eq + 1);
    }
    // The name is checked before any value is read, so a misspelt option is reported as unknown
    // rather than as lacking a value.
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      throw UsageError("unknown option " + name + " for " + words[0] + " (see --help)");
    }
    if (!has_value) {
      if (i + 1 >= words.size()) throw UsageError("option " + name + " needs a value");
      value = words[++i];
    }
    args.options.emplace_back(name, value);
  }
  return args;
}

// Any other count of positional words shows the command's usage shape and exits with status 2.
void expect_positional(const Args& args, std::size_t count, std::string_view shape) {
  if (args.positional.size() != count)
    throw UsageError("usage: vexlune-server " + std::string(shape));
}

int to_number(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    // stol stops at the first character that is not part of a number, so a used count below the
    // length rejects "12abc". Its exceptions on empty or huge text fall through to the same usage
    // error, and the upper bound keeps the cast to int exact.
    const long value = std::stol(text, &used);
    if (used == text.size() && value >= 0 && value <= 1'000'000'000) return static_cast<int>(value);
  } catch (const std::exception&) {
  }
  throw UsageError(what + " " + text + ": expected a whole number of 0 or more");
}

// The site folder must exist and be a folder we can write in.
SitePaths existing_site(const std::string& dir, bool writable) {
  std::error_code ec;
  // A path whose status cannot be read counts as no folder, because the error_code overload
  // returns false instead of throwing.
  if (!std::filesystem::is_directory(dir, ec)) throw CommandError(dir + ": no such folder");
  // Reading a site needs read and search permission on the folder; writing needs write and search
  // permission, since new files are created in it.
  if (::access(dir.c_str(), writable ? (W_OK | X_OK) : (R_OK | X_OK)) != 0) {
    throw CommandError(dir + ": not writable");
  }
  return SitePaths{dir};
}

void require_database(const SitePaths& site) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(site.database(), ec)) {
    throw CommandError(site.database().string() +
                       ": no site database here (write a site with demo or import-catalog first)");
  }
}

// SQLite maps the -shm file into memory; a write to it after it was made unwritable (chattr
// +i) or truncated while the server runs is a SIGBUS inside SQLite. It cannot be survived:
// jumping out would leave SQLite's locks and the board's mutex held. The handler only says
// what happened before the process ends as it would have, so that a supervisor restarts it.
void on_bus_error(int) {
  // Calls only write, signal and raise, which may all be used inside a signal handler. Restoring
  // the default action and raising again ends the process by SIGBUS, so its exit status still
  // shows the signal.
  static constexpr char LINE[] =
      "vexlune-server: bus error: a file SQLite maps (the database's -shm file) was made "
      "unwritable or truncated while the server ran; it starts again once the file is "
      "writable\n";
  (void)!::write(2, LINE, sizeof LINE - 1);
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

// The database and the files beside it must be writable, or the first publish fails (or, for
// the -shm file, kills the process): said at start instead, naming the file.
void require_writable_database(const SitePaths& site) {
  const std::string db = site.database().string();
  // A -wal or -shm file that does not exist yet is skipped; only a file that exists and cannot be
  // written stops the start.
  for (const std::string& path : {db, db + "-wal", db + "-shm"}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    if (::access(path.c_str(), W_OK) != 0) {
      // errno here comes from the failed access call just above.
      throw CommandError(path + ": cannot be written (" + std::strerror(errno) +
                         "); the server writes the database and its -wal and -shm files");
    }
  }
}

int demo(const std::vector<std::string>& words, std::ostream& out) {
  const Args args = parse(words, 1, {"--base-url", "--notice-post"});
  expect_positional(args, 1, "demo DIR --base-url URL");
  const std::string base_url = args.option("--base-url", "");
  if (!base_url.starts_with("http://") && !base_url.starts_with("https://")) {
    throw UsageError("demo needs --base-url http://HOST[:PORT], the address the program uses");
  }
  std::string base = base_url;
  while (base.ends_with('/'))
    base.pop_back();
  const std::string dir = args.positional[0];
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::absolute(dir).parent_path();
  // A missing DIR is created only when its parent exists. create_directory makes one level, so a
  // deeper missing path is refused with the parent named.
  if (!std::filesystem::is_directory(dir, ec)) {
    if (!std::filesystem::is_directory(parent, ec))
      throw CommandError(parent.string() + ": no such folder");
    if (!std::filesystem::create_directory(dir, ec))
      throw CommandError(dir + ": cannot create: " + ec.message());
  }
  // Write access is checked even for a folder that was just created.
  const SitePaths site = existing_site(dir, true);
  write_demo_site(site, base, args.option("--notice-post", VEXLUNE_NOTICE_POST));
  out << "demo site written to " << dir << " (" << DEMO_MOVIES_PER_CATALOG
      << " movies in each catalog, addresses under " << base << ")\n";
  return 0;
}

int import_catalog(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // An empty list of known options makes any --option a usage error for this command.
  const Args args = parse(words, 1, {});
  expect_positional(args, 3, "import-catalog baiduyun|360yunpan LIST.tsv DIR");
  const CatalogFiles* catalog = find_catalog_files(args.positional[0]);
  if (!catalog)
    throw UsageError("unknown catalog " + args.positional[0] + ": baiduyun or 360yunpan");
  const std::string& list_path = args.positional[1];
  // Read in binary so that CR bytes reach read_import_list, which strips them itself.
  std::ifstream in(list_path, std::ios::binary);
  if (!in) throw CommandError(list_path + ": cannot read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The site folder is checked before the list is parsed, so a wrong DIR fails without printing
  // refusals.
  const SitePaths site = existing_site(args.positional[2], true);
  const ImportResult result = read_import_list(buffer.str());
  // Any refusal stops the import before anything is written. Every refusal is printed, each
  // prefixed with the list's path and line number.
  if (!result.refusals.empty()) {
    for (const ImportLine& r : result.refusals)
      err << "vexlune-server: " << list_path << ":" << r.line << ": " << r.reason << "\n";
    err << "vexlune-server: nothing written: " << result.refusals.size() << " unsound line"
        << (result.refusals.size() == 1 ? "" : "s") << "\n";
    return 1;
  }
  create_database(site);
  // The files are written before the search index is replaced with the same movies. If writing
  // throws, index_catalog is never reached.
  write_catalog(site, *catalog, result.movies);
  index_catalog(site, *catalog, result.movies);
  out << "imported " << result.movies.size() << " movies into " << catalog->name << " of "
      << args.positional[2] << "\n";
  return 0;
}

int board(const std::vector<std::string>& words, std::ostream& out) {
  // The subcommand word must be present before parse, which starts after it.
  if (words.size() < 2) throw UsageError("usage: vexlune-server board list|delete DIR ...");
  const Args args = parse(words, 2, {"--limit"});
  if (words[1] == "list") {
    expect_positional(args, 1, "board list DIR [--limit N]");
    // Listing only reads, so the folder need not be writable.
    const SitePaths site = existing_site(args.positional[0], false);
    require_database(site);
    Board board = open_sqlite_board_service(site.database().string(), false);
    const int limit = to_number(args.option("--limit", "50"), "--limit");
    out << "id\ttime\taddress\tnickname\tgroup name\tgroup address\tintroduction\n";
    // Tabs and line breaks inside a field become spaces, so each entry stays one tab-separated
    // line under the header.
    const auto flat = [](std::string s) {
      for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
      return s;
    };
    for (const StoredEntry& e : board.newest(limit)) {
      out << e.id << '\t' << e.posted_at << '\t' << e.poster_address << '\t' << flat(e.nickname)
          << '\t' << flat(e.group_name) << '\t' << flat(e.group_address) << '\t'
          << flat(e.group_intro) << "\n";
    }
    out << board.count() << " entries\n";
    return 0;
  }
  if (words[1] == "delete") {
    expect_positional(args, 2, "board delete DIR ID");
    const SitePaths site = existing_site(args.positional[0], true);
    require_database(site);
    // The ID is checked before the board is opened, so a bad ID is a usage error that never
    // touches the database.
    const int id = to_number(args.positional[1], "entry");
    Board board = open_sqlite_board_service(site.database().string(), false);
    // An ID with no matching entry is a command error with status 1.
    if (!board.remove(id)) throw CommandError("no entry " + std::to_string(id) + " on the board");
    out << "entry " << id << " deleted\n";
    return 0;
  }
  throw UsageError("unknown board command " + words[1] + ": list or delete");
}

int serve(const std::vector<std::string>& words, std::ostream& out) {
  const Args args =
      parse(words, 1,
            {"--listen", "--publish-limit", "--nickname-limit", "--trusted-proxy", "--threads",
             "--max-connections", "--client-connections", "--idle-timeout", "--request-timeout",
             "--response-timeout", "--min-send-rate", "--send-buffer", "--search-threads",
             "--search-queue", "--search-budget-ms"});
  expect_positional(args, 1, "serve DIR [--listen HOST:PORT]");
  ServeOptions options;
  options.publish_limit = to_number(args.option("--publish-limit", "10"), "--publish-limit");
  options.nickname_limit = to_number(
      args.option("--nickname-limit", std::to_string(DEFAULT_NICKNAME_LIMIT)), "--nickname-limit");
  for (const std::string& proxy : args.all("--trusted-proxy"))
    options.trusted_proxies.insert(proxy);
  ServerLimits limits;
  // The trusted proxies are also the addresses the server's limits exempt.
  limits.exempt = options.trusted_proxies;
  // Reads an option as a number, using the field's current value written out as the default, and
  // converts the result back to that field's type. This way ServerLimits and the search options
  // keep their own defaults.
  const auto number = [&](const std::string& name, auto fallback) {
    return static_cast<decltype(fallback)>(
        to_number(args.option(name, std::to_string(fallback)), name));
  };
  const auto seconds = [&](const std::string& name, std::chrono::seconds fallback) {
    // A value of 0 becomes 1 second, so no timeout is ever zero.
    return std::chrono::seconds(std::max(1, number(name, static_cast<int>(fallback.count()))));
  };
  // At least one connection overall. A 0 for --client-connections is kept, which the usage text
  // describes as off.
  limits.max_connections = std::max(1u, number("--max-connections", limits.max_connections));
  limits.connections_per_client = number("--client-connections", limits.connections_per_client);
  limits.idle_timeout = seconds("--idle-timeout", limits.idle_timeout);
  limits.request_timeout = seconds("--request-timeout", limits.request_timeout);
  limits.response_timeout = seconds("--response-timeout", limits.response_timeout);
  limits.min_send_rate =
      std::max<std::uint64_t>(1, number("--min-send-rate", limits.min_send_rate));
  limits.send_buffer = number("--send-buffer", limits.send_buffer);
  options.search.threads = std::max(1, number("--search-threads", options.search.threads));
  options.search.queue = number("--search-queue", options.search.queue);
  options.search.budget = std::chrono::milliseconds(
      std::max(1, number("--search-budget-ms", static_cast<int>(options.search.budget.count()))));
  // At least one thread, whatever --threads says.
  const int threads = std::max(
      1,
      to_number(args.option("--threads", std::to_string(default_server_threads())), "--threads"));
  // The site and database are checked after all options, so a bad option is reported first even
  // when DIR is also wrong.
  const SitePaths site = existing_site(args.positional[0], true);
  require_database(site);
  require_writable_database(site);
  const std::string listen = args.option("--listen", "127.0.0.1:8080");
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size()) {
    throw UsageError("--listen " + listen + ": expected HOST:PORT");
  }

  // Signals are taken by sigwait below, so every server thread must block them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Done here, before listen_on and HttpServer start any threads, so those threads inherit the
  // blocked mask.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // With SIGPIPE ignored, a write to a socket the client has closed fails with an error instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGBUS, on_bus_error);

  // Declared outside the block so that it outlives the server, whose handler captures it by
  // reference.
  Site handler_site(site, options);
  const int fd = listen_on(listen);
  // The port actually bound, which differs from the one in --listen when that asks for port 0.
  const int port = bound_port(fd);
  {
    HttpServer server(
        fd, [&](const HttpRequest& r) { return handler_site.handle(r); }, limits, threads);
    // Tests that listen on port 0 read the port from this line.
    out << "vexlune-server: serving " << args.positional[0] << " on http://"
        << listen.substr(0, listen.rfind(':')) << ":" << port << std::endl;
    int signal_number = 0;
    // Waits until SIGTERM or SIGINT arrives. Leaving the block then destroys the server before
    // "stopped" is printed.
    sigwait(&stop, &signal_number);
  }
  out << "vexlune-server: stopped" << std::endl;
  return 0;
}

}  // namespace

int run_command(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  try {
    if (words.empty()) throw UsageError("no command (see --help)");
    const std::string& command = words[0];
    if (command == "--help" || command == "-h" || command == "help") {
      out << USAGE;
      return 0;
    }
    if (command == "demo") return demo(words, out);
    if (command == "import-catalog") return import_catalog(words, out, err);
    if (command == "board") return board(words, out);
    if (command == "serve") return serve(words, out);
    throw UsageError("unknown command " + command + " (see --help)");
  } catch (const UsageError& e) {
    err << "vexlune-server: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "vexlune-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace vexlune::server
