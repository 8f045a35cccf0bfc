#pragma once
// A demo site of our own: made-up movies in both catalogs, posters drawn here, a notice page,
// the board poster, advertisement pages and an empty board.

#include <string>
#include <vector>

#include "server/catalog_writer.h"
#include "server/site.h"

namespace vexlune::server {

inline constexpr int DEMO_MOVIES_PER_CATALOG = 2500;
inline constexpr int DEMO_POSTERS = 36;

// The demo movies of a catalog; absolute addresses start with `base_url`.
std::vector<CatalogMovie> demo_movies(const CatalogFiles& catalog, const std::string& base_url,
                                      int count = DEMO_MOVIES_PER_CATALOG);

// The notice page (UTF-8 HTML): version 3, a status text, twelve slots linking into the site.
std::string demo_notice_page(const std::string& base_url);

// Writes everything into the site folder (created when missing) and creates the database;
// an existing board is kept.
void write_demo_site(const SitePaths& site, const std::string& base_url,
                     const std::string& notice_post);

// The catalog's links in the search index, replacing those it had.
void index_catalog(const SitePaths& site, const CatalogFiles& catalog,
                   const std::vector<CatalogMovie>& movies);

// Creates the database and its tables when missing.
void create_database(const SitePaths& site);

}  // namespace vexlune::server
