#pragma once
// The program's one set of shared variables. Texts and arrays are written on the UI thread
// only; integers that workers write are atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexlune {

struct AppState {
  std::string selected_link;
  std::string selected_name;
  std::string selected_poster_url;
  std::string selected_intro;
  std::vector<std::string> hit_names;
  std::vector<std::string> hit_links;
  std::vector<std::string> hit_types;
  std::vector<std::string> hit_hd_flags;
  std::vector<std::string> hit_posters;
  std::vector<std::string> hit_intros;
  std::string hit_keyword;
  std::string results_link;
  std::atomic<std::int32_t> notice_version_base{0};
};

// Builds what a fresh AppState needs beyond zeros and empty texts: empty hit arrays.
void init_app_state(AppState& state);

// The exit routine. Frees the fields only the UI thread touches. selected_poster_url is left to
// the App's end: a poster worker that outlives the window may still read it.
void release_app_state(AppState& state);

}  // namespace vexlune
