// A whole catalog (100 files of 1,000 movies, about 23 MiB) from a loopback server that waits
// 0, 20 or 50 ms before each reply: time from the tab click to the first and to the last row
// in the model, beside bare libcurl downloads of the same files in the same run, one after
// another and eight at a time on a multi handle. Parsing beside the bare scan for a marker and
// beside the six gatherings it replaces; the search over the 100,000 rows beside a bare memmem
// loop; and the resident memory the rows cost.

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/program.h"
#include "catalog/catalog.h"
#include "catalog/install.h"
#include "catalog/search.h"
#include "platform/headless/backend.h"
#include "platform/headless/input.h"
#include "testing/loopback_server.h"
#include "wire/catalog_file.h"
#include "wire/catalog_file_reference.h"

namespace vexlune {
namespace {

using Clock = std::chrono::steady_clock;

// 100 files of 1000 movies are the 100,000 rows a full load must reach; PARALLEL is how many
// transfers the bare multi-handle download keeps in flight.
constexpr int FILES = 100;
constexpr int MOVIES_PER_FILE = 1000;
constexpr int PARALLEL = 8;

double ms_since(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Sorts a copy; with an even count it returns the upper of the two middle values, e.g. index 2
  // of 4.
  return values[values.size() / 2];
}

// On a shared machine the fastest run is the one least disturbed by others.
double fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// Reads the VmRSS line of the Linux /proc/self/status. substr(6) skips the label, and stol skips
// the padding and stops before the unit. Returns 0 if the line is absent.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// About 210 bytes a movie, with the entities and bars real files carry.
std::string catalog_file(int file) {
  std::string text = gbk("== 第" + std::to_string(file) + "页 ==\r\n");
  for (int m = 0; m < MOVIES_PER_FILE; ++m) {
    // file * 100000 + m keeps ids unique across files because m stays below 1000, e.g. file 42,
    // movie 123 gives 4200123.
    const std::string id = std::to_string(file * 100000 + m);
    // m % 7 + 1 cycles the part number through 1 to 7, so the part-number search in run matches
    // one row in seven; m % 3 picks between the two answers of the third field.
    text += gbk("电影名字：影片" + id + " 第" + std::to_string(m % 7 + 1) +
                "部|影片资源：http://pan.baidu.com/s/1q" + id + "Xy|类型：动作/冒险|是否高清：" +
                (m % 3 ? "是" : "否") + "|影片介绍：&ldquo;" + id +
                "&rdquo;讲述了一个关于勇气与友情的故事&hellip;\\n\\n\\t主演：某某|||||海报：http://"
                "img.example.com/p/" +
                id + ".jpg|||||\r\n");
  }
  return text;
}

std::string file_path(int n) {
  return catalog_file_path(BAIDU_CATALOG_FILES, n);
}

size_t discard(char*, size_t size, size_t count, void* total) {
  *static_cast<size_t*>(total) += size * count;
  return size * count;
}

// The floor: the same files, one after another, with nothing done to the bytes.
double bare_download_ms(const std::string& base, size_t& bytes) {
  // One easy handle serves every file, so libcurl can keep the connection between requests.
  CURL* easy = curl_easy_init();
  bytes = 0;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
  const auto start = Clock::now();
  for (int n = 1; n <= FILES + 1; ++n) {  // the loader also asks for the one after the last
    const std::string url = base + file_path(n);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_perform(easy);
  }
  const double ms = ms_since(start);
  curl_easy_cleanup(easy);
  return ms;
}

// The floor over a slow link: the same files, eight transfers at a time on one multi handle.
double bare_parallel_ms(const std::string& base, size_t& bytes) {
  // Keeps at most PARALLEL transfers on the multi handle. Each finished one is removed, cleaned up
  // and replaced by the next file until file FILES + 1 has been added.
  CURLM* multi = curl_multi_init();
  bytes = 0;
  int next = 1, active = 0;
  auto add = [&] {
    CURL* easy = curl_easy_init();
    const std::string url = base + file_path(next++);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    curl_multi_add_handle(multi, easy);
    ++active;
  };
  const auto start = Clock::now();
  // Fills the first PARALLEL slots before any transfer runs.
  while (active < PARALLEL && next <= FILES + 1)
    add();
  while (active > 0) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    // Drains every finished transfer before waiting again; messages other than CURLMSG_DONE are
    // skipped.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      --active;
      if (next <= FILES + 1) add();
    }
    // Waits up to 100 ms for socket activity rather than spinning on curl_multi_perform.
    if (active > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  const double ms = ms_since(start);
  curl_multi_cleanup(multi);
  return ms;
}

// Notes when the list first holds a row and when it holds them all.
class RowClock : public ui::WindowObserver {
 public:
  RowClock(const ui::ListView& list, int expected) : list_(list), expected_(expected) {}
  void control_changed(ui::Control& control) override {
    // The observer hears about every control of the main window; only the catalog list is timed.
    if (&control != &list_) return;
    const int rows = list_.row_count();
    const auto now = Clock::now();
    // exchange lets only the first notice with a row set first_, and only the first notice with
    // all rows set last_, even when notices come from several workers.
    if (rows > 0 && !first_seen_.exchange(true)) first_ = now;
    if (rows >= expected_ && !last_seen_.exchange(true)) last_ = now;
  }
  void window_changed() override {}
  Clock::time_point first_, last_;
  std::atomic<bool> first_seen_{false}, last_seen_{false};

 private:
  const ui::ListView& list_;
  const int expected_;
};

struct LoadRun {
  double first_row_ms, last_row_ms;
  long idle_kib, loaded_kib;
};

// Starts a fresh app against the server, times the tab click against the RowClock, and samples
// resident memory before and after the load. The app is handed out through `keep` so its rows stay
// loaded for the memory report and the searches.
LoadRun load_once(const std::string& base, std::shared_ptr<App>& keep) {
  headless::HeadlessBackend backend;
  std::shared_ptr<App> app =
      start_app(backend, Endpoints{base, base, "post", base}, install_catalog);
  ui::Window& main = app->main_window();
  const ui::ListView& list = app->controls().catalog_pages[PAGE_BAIDU].list;
  auto clock = std::make_shared<RowClock>(list, FILES * MOVIES_PER_FILE);
  main.set_observer(clock);
  LoadRun run{};
  run.idle_kib = resident_kib();
  const auto click = Clock::now();
  headless::select_page(main, gbk("选择夹1"), BAIDU_CATALOG.page);
  app->wait_for_workers(600000);
  run.loaded_kib = resident_kib();
  // A load missing rows stops the benchmark rather than reporting times from a clock that never
  // saw the last row.
  if (!clock->last_seen_ || list.row_count() != FILES * MOVIES_PER_FILE) {
    std::fprintf(stderr, "load incomplete: %d rows\n", list.row_count());
    std::exit(1);
  }
  run.first_row_ms = ms_since(click, clock->first_);
  run.last_row_ms = ms_since(click, clock->last_);
  keep = app;
  return run;
}

// The floor for a search: memmem over the same names, already out of the model.
double bare_search_ms(const std::vector<std::string>& names, const std::string& keyword,
                      int& hits) {
  const auto start = Clock::now();
  hits = 0;
  for (const std::string& name : names)
    if (memmem(name.data(), name.size(), keyword.data(), keyword.size())) ++hits;
  return ms_since(start);
}

void report_search(App& app, const std::vector<std::string>& names, const char* label,
                   const std::string& keyword_utf8) {
  // The keyword is placed in the page's keyword box as GBK before any search runs; each of the 15
  // runs times collect_catalog_hits and then the bare loop, so both see the same machine.
  const std::string keyword = gbk(keyword_utf8);
  app.controls().catalog_pages[PAGE_BAIDU].keyword_box.set_text(keyword);
  std::vector<double> ours, bare;
  size_t hits = 0;
  int bare_hits = 0;
  for (int run = 0; run < 15; ++run) {
    const auto start = Clock::now();
    const std::optional<CatalogHits> found = collect_catalog_hits(app, BAIDU_CATALOG);
    ours.push_back(ms_since(start));
    // A search that returns nothing counts as 0 hits.
    hits = found ? found->rows.size() : 0;
    bare.push_back(bare_search_ms(names, keyword, bare_hits));
  }
  std::printf(
      "search %-27s %6zu hits %6.2f ms %6.2f ms  (bare memmem %5.2f ms, %d hits; "
      "ratio %.1f)\n",
      label, hits, fastest(ours), median(ours), fastest(bare), bare_hits,
      fastest(ours) / fastest(bare));
}

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // Thread CPU time in milliseconds: seconds times 1000 plus nanoseconds over 1e6.
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Each of `works` timed `runs` times, taking turns so that all see the same machine; the
// fastest CPU time of each, in milliseconds. CPU time, not wall time: on a shared machine it
// leaves out the time others took.
std::vector<double> fastest_cpu_ms(int runs, const std::vector<std::function<void()>>& works) {
  // 1e300 makes the first run of each work always become its best.
  std::vector<double> best(works.size(), 1e300);
  for (int r = 0; r < runs; ++r) {
    for (size_t w = 0; w < works.size(); ++w) {
      const double start = thread_cpu_ms();
      works[w]();
      best[w] = std::min(best[w], thread_cpu_ms() - start);
    }
  }
  return best;
}

void report_parse(const std::vector<std::string>& texts, size_t total) {
  const double mib = total / 1048576.0;
  size_t rows = 0, markers = 0, six_rows = 0;
  const std::string name_label = gbk("电影名字：");
  const std::vector<double> best = fastest_cpu_ms(
      9, {[&] {
            markers = 0;
            for (const std::string& text : texts)
              for (const char* at = text.data();
                   (at = static_cast<const char*>(memmem(at, text.data() + text.size() - at,
                                                         name_label.data(), name_label.size())));
                   at += name_label.size())
                ++markers;
          },
          [&] {
            rows = 0;
            for (const std::string& text : texts)
              rows += parse_catalog_file(text).size();
          },
          [&] {
            six_rows = 0;
            for (const std::string& text : texts)
              six_rows += parse_catalog_file_six_pass(text).size();
          }});
  // All three works must count the same 100,000 rows, or the times would not compare like with
  // like.
  if (rows != size_t{FILES} * MOVIES_PER_FILE || markers != rows || six_rows != rows) std::exit(1);
  const double scan = best[0], one = best[1], six = best[2];
  std::printf("parse: %d files, %.1f MiB, fastest CPU time of 9 runs\n", FILES, mib);
  // MiB/s is MiB over seconds: 23 MiB in 115 ms gives 23 / 0.115 = 200.
  std::printf("  bare marker scan (memmem of the name label) %7.1f ms %7.0f MiB/s\n", scan,
              mib / (scan / 1000));
  std::printf("  one pass, rows built                        %7.1f ms %7.0f MiB/s\n", one,
              mib / (one / 1000));
  std::printf("  six gatherings, rows built (the reference)  %7.1f ms %7.0f MiB/s  (%.2f x)\n", six,
              mib / (six / 1000), six / one);
}

int run() {
  std::map<std::string, std::string> files;
  std::vector<std::string> texts;
  size_t total = 0;
  for (int n = 1; n <= FILES; ++n) {
    // Each generated file is stored under its catalog path for the server, and kept in order in
    // texts for the parse timing.
    files[file_path(n)] = catalog_file(n);
    texts.push_back(files[file_path(n)]);
    total += files[file_path(n)].size();
  }
  // The file after the last is served empty, so the request for it gets a body without adding to
  // total; bare downloads of FILES + 1 files then still count exactly total bytes.
  files[file_path(FILES + 1)] = "";
  report_parse(texts, total);

  // Read by the server's handler on each request while the loop below changes it between rounds,
  // hence atomic.
  std::atomic<int> delay_ms{0};
  testing::Handler serve = testing::serve_files(files);
  testing::LoopbackServer server([&](const testing::Request& request) {
    testing::Response response = serve(request);
    response.stall = std::chrono::milliseconds(delay_ms.load());
    return response;
  });
  curl_global_init(CURL_GLOBAL_DEFAULT);

  std::shared_ptr<App> loaded;
  LoadRun memory{};
  std::printf(
      "catalog: %d files, %d movies, %.1f MiB; fastest and median of the runs; a shared, "
      "noisy machine\n",
      FILES, FILES * MOVIES_PER_FILE, total / 1048576.0);
  for (const int delay : {0, 20, 50}) {
    delay_ms = delay;
    // Fewer runs when replies wait, since each run then takes longer.
    const int runs = delay == 0 ? 7 : 3;
    std::vector<double> sequential, parallel, first, last;
    for (int r = 0; r < runs; ++r) {
      size_t bytes = 0;
      sequential.push_back(bare_download_ms(server.url(), bytes));
      if (bytes != total)
        std::fprintf(stderr, "bare download got %zu of %zu bytes\n", bytes, total);
      parallel.push_back(bare_parallel_ms(server.url(), bytes));
      if (bytes != total)
        std::fprintf(stderr, "8-way download got %zu of %zu bytes\n", bytes, total);
      // Frees the previous run's app first, so its rows do not inflate this run's resident memory.
      loaded.reset();
      LoadRun run = load_once(server.url(), loaded);
      // The memory figures come from the first run with no server delay only.
      if (delay == 0 && r == 0) memory = run;
      first.push_back(run.first_row_ms);
      last.push_back(run.last_row_ms);
    }
    std::printf("server waits %d ms before each reply (%d runs)\n", delay, runs);
    std::printf("  bare libcurl, one after another: %8.1f ms %8.1f ms\n", fastest(sequential),
                median(sequential));
    std::printf("  bare libcurl, %d at a time:       %8.1f ms %8.1f ms\n", PARALLEL,
                fastest(parallel), median(parallel));
    std::printf("  tab click to first row:          %8.1f ms %8.1f ms  (target < %d ms)\n",
                fastest(first), median(first), delay + 20);
    std::printf("  tab click to last row:           %8.1f ms %8.1f ms\n", fastest(last),
                median(last));
    for (auto [label, pick] :
         {std::pair<const char*, double (*)(const std::vector<double>&)>{
              "fastest", [](const std::vector<double>& v) { return fastest(v); }},
          {"median", [](const std::vector<double>& v) { return median(v); }}}) {
      const double all = pick(last);
      // With no delay the full load must stay within 1.2 x the sequential download plus 30 ms,
      // e.g. 200 ms gives 270 ms; with a delay, 1.3 x the 8-way download plus 200 ms, e.g. 700 ms
      // gives 1110 ms.
      const double target = delay == 0 ? 1.2 * pick(sequential) + 30 : 1.3 * pick(parallel) + 200;
      std::printf("    %-8s target %s = %.1f ms: %s\n", label,
                  delay == 0 ? "1.2 x one after another + 30" : "1.3 x 8 at a time + 200", target,
                  all < target ? "met" : "MISSED");
    }
  }
  std::printf(
      "resident memory: idle %.1f MiB, loaded %.1f MiB, rows cost %.1f MiB (target < "
      "150 MiB)\n",
      memory.idle_kib / 1024.0, memory.loaded_kib / 1024.0,
      (memory.loaded_kib - memory.idle_kib) / 1024.0);

  const ui::ListView& list = loaded->controls().catalog_pages[PAGE_BAIDU].list;
  // The names are copied out of the last loaded list, so the bare search scans the same strings
  // without going through the model.
  std::vector<std::string> names;
  for (int row = 0; row < list.row_count(); ++row)
    names.push_back(list.cell(row, COLUMN_NAME));
  // Id 4200123 is file 42, movie 123: one row. The second keyword matches the one part number in
  // seven, and the third matches nothing.
  report_search(*loaded, names, "(one movie)", "影片4200123");
  report_search(*loaded, names, "(a seventh of the movies)", "第3部");
  report_search(*loaded, names, "(no match)", "不存在的电影");
  std::printf("search target: < 5 ms for one match and for none (fastest, median of 15 runs)\n");
  // The app is released before curl_global_cleanup, after its last use.
  loaded.reset();
  curl_global_cleanup();
  return 0;
}

}  // namespace
}  // namespace vexlune

int main() {
  return vexlune::run();
}
