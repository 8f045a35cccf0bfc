#include "app/program.h"

#include "app/main_window.h"
#include "net/init.h"

namespace vexlune {
namespace {

// How long a closing program waits for its workers: a transfer in flight ends at once when
// asked, so only a worker stuck elsewhere is still running after this.
constexpr int WORKER_JOIN_BOUND_MS = 2000;

}  // namespace

std::shared_ptr<App> start_app(Backend& backend, const Endpoints& endpoints,
                               const FeatureInstaller& install) {
  if (!backend.init_toolkit()) return nullptr;
  // Before any worker exists, so that the HTTP client's process-wide state belongs to this
  // thread, which lives to the end.
  init_http_client();
  std::shared_ptr<App> app = App::create(endpoints, backend.desktop());
  bind_main_window(*app);
  if (install) install(*app);
  backend.create_window(*app, app->main_window());
  app->main_window().raise("", ui::Event::Created);
  return app;
}

int run_app(Backend& backend, App& app) {
  backend.run_event_loop(app);
  app.main_window().mark_closed();
  // A worker still running past the bound may yet touch the state: it is not freed then, and
  // the program's main ends the process without tearing anything down.
  if (app.stop_workers(WORKER_JOIN_BOUND_MS)) app.run_exit_routine();
  return 0;
}

int program_start(Backend& backend, const Endpoints& endpoints, const FeatureInstaller& install) {
  std::shared_ptr<App> app = start_app(backend, endpoints, install);
  if (!app) return 1;
  return run_app(backend, *app);
}

}  // namespace vexlune
