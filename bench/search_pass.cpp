// One pass's parse and fill over a 2 MiB result page with 500 hits, beside a bare memmem scan
// for the address marker over the same page, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "app/ui/window.h"
#include "text/text.h"
#include "wire/search_page.h"

namespace {

constexpr int HITS = 500;
constexpr std::size_t PAGE_BYTES = 2 << 20;

std::string big_page() {
  // Snippets pad each entry so that 500 entries fill 2 MiB, as a verbose engine page would.
  const std::size_t pad = PAGE_BYTES / HITS - 200;
  std::string page = "<html><span class=\"sb_count\">500</span></li>";
  for (int n = 0; n < HITS; ++n) {
    const std::string k = std::to_string(n);
    page += "<li class=\"b_algo\"><h2><a href=\"http://pan.baidu.com/s/" + k +
            "?a=1&amp;b=2\" target=\"_blank\" h=\"ID=SERP," + k + "\"><strong>film</strong> " + k +
            "</a></h2><p>" + std::string(pad, 'x') + "</p></li>";
  }
  return page + "\xCF\xC2\xD2\xBB\xD2\xB3</html>";  // 下一页
}

const std::string& page() {
  static const std::string text = big_page();
  return text;
}

void ParseAndFill(benchmark::State& state) {
  const vexlune::ui::WindowLayout layout{
      .name = "window",
      .controls = {{.kind = vexlune::ui::ControlKind::ListView,
                    .name = "list",
                    .columns = {{"n", 40}, {"title", 200}, {"link", 200}}}}};
  for (auto _ : state) {
    vexlune::ui::Window window(layout);
    vexlune::ui::ListView& list = window.list("list");
    const vexlune::ResultPage read = vexlune::read_result_page(page());
    std::vector<vexlune::ui::ListView::Row> rows;
    int n = 0;
    for (const vexlune::SearchResult& result : read.results)
      rows.push_back({vexlune::to_text(++n), result.title, result.address});
    list.append_rows(std::move(rows));
    if (list.row_count() != HITS) state.SkipWithError("wrong number of rows");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page().size()));
}

// The floor: finding every address marker, and nothing else.
void MemmemBaseline(benchmark::State& state) {
  const char marker[] = "class=\"b_algo\"><h2><a href=\"";
  for (auto _ : state) {
    int found = 0;
    const char* at = page().data();
    const char* end = at + page().size();
    while ((at = static_cast<const char*>(
                memmem(at, static_cast<std::size_t>(end - at), marker, sizeof marker - 1)))) {
      ++found;
      ++at;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page().size()));
}

BENCHMARK(ParseAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
