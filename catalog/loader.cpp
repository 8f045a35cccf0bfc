#include "catalog/loader.h"

#include <algorithm>

#include "app/app.h"
#include "catalog/fetch_ahead.h"
#include "net/fetch.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/catalog_file.h"

namespace vexlune {
namespace {

// The body as a text: a NUL ends it.
std::string_view as_text(std::string_view body) {
  return body.substr(0, body.find('\0'));
}

// Eight transfers overlap eight round trips: over a slow link that is what brings a whole
// catalog near the time of a parallel download.
constexpr int FETCHES_IN_FLIGHT = 8;

}  // namespace

std::string load_finished_text(int ticks) {
  return concat(gbk("加载完成  共耗时：[ "), to_text(ticks), gbk(" ] 毫秒"));
}

void load_catalog(App& app, const Catalog& catalog, LoadTimer::Claim claim, int max_rows) {
  LoadTimer& timer = app.load_timer();
  const CatalogPageControls& page = app.controls().catalog_pages[catalog.page];
  // The rows, the timer and the label are written only while the main window is open: a load
  // still ending when the program closes leaves the window as it was.
  const ui::WindowHandle window(app.main_window_ptr());

  window.run_if_open([&](ui::Window&) { timer.start(); });
  size_t room = static_cast<size_t>(std::max(max_rows, 0));
  if (room > 0 && !app.stop_requested()) {
    const std::string& base = app.endpoints().maker_url;
    // Each file is fetched and parsed on a thread of its own, ahead of its turn, so that the
    // round trips of up to FETCHES_IN_FLIGHT files overlap; the rows still go in file by file.
    FetchAhead files(
        [&base, &catalog](int number) -> FetchAhead::File {
          const std::string body =
              fetch_url(concat(base, catalog_file_path(catalog.files, number)));
          const std::string_view text = as_text(body);
          // A failed fetch reads like the end of the catalog; an error page holds no record.
          if (text.empty()) return std::nullopt;
          return parse_catalog_file(text);
        },
        CATALOG_FILE_COUNT, FETCHES_IN_FLIGHT, app.stop_token());
    // A closing program ends the transfers in flight (they share the program's stop) and the
    // load before its next file.
    while (room > 0 && !app.stop_requested()) {
      FetchAhead::File rows = files.take();
      if (!rows) break;
      rows->truncate(room);
      room -= rows->size();
      window.run_if_open([&](ui::Window&) { page.list.append_rows(std::move(*rows)); });
    }
  }  // files fetched past the end are dropped and transfers still in flight end here
  window.run_if_open(
      [&](ui::Window&) { page.load_label.set_text(load_finished_text(timer.stop())); });
  claim.end();
}

}  // namespace vexlune
