/*
 * Empties the core's hit lists and selection strings. init clears the six hit vectors but keeps
 * their capacity. release swaps each string and vector with an empty temporary, which frees their
 * storage.
 */
#include "app/app_state.h"

namespace vexlune {

void init_app_state(AppState& state) {
  for (auto* hits : {&state.hit_names, &state.hit_links, &state.hit_types, &state.hit_hd_flags,
                     &state.hit_posters, &state.hit_intros})
    hits->clear();
}

void release_app_state(AppState& state) {
  for (std::string* text : {&state.selected_link, &state.selected_name, &state.selected_intro,
                            &state.hit_keyword, &state.results_link})
    std::string().swap(*text);
  for (auto* hits : {&state.hit_names, &state.hit_links, &state.hit_types, &state.hit_hd_flags,
                     &state.hit_posters, &state.hit_intros})
    std::vector<std::string>().swap(*hits);
}

}  // namespace vexlune
