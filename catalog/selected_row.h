#pragma once
// The row a list's menu acts on: read from the list when the row is right-clicked, and kept by
// the feature that owns the list until the next right-click. Texts are GBK.

#include <string>

namespace vexlune {

// What IntroWindow shows of a movie; handed to the window when it opens.
struct MovieIntro {
  std::string selected_name;
  std::string selected_poster_url;
  std::string selected_intro;
};

// The row last right-clicked: the link its menu opens or copies, and its movie.
struct SelectedRow {
  std::string selected_link;
  MovieIntro movie;
};

// Frees the texts, for a feature's exit hook.
inline void release_selected_row(SelectedRow& row) {
  for (std::string* text : {&row.selected_link, &row.movie.selected_name,
                            &row.movie.selected_poster_url, &row.movie.selected_intro})
    std::string().swap(*text);
}

}  // namespace vexlune
