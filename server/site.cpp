#include "server/site.h"

namespace vexlune::server {

const SiteCatalog* find_catalog(std::string_view name) {
  for (const SiteCatalog& c : SITE_CATALOGS)
    if (c.name == name) return &c;
  return nullptr;
}

std::string catalog_file_path(const SiteCatalog& catalog, int number) {
  return std::string(catalog.path_prefix) + std::to_string(number) + ".txt";
}

std::string notice_page_path(std::string_view post_id) {
  return "/s/blog_" + std::string(post_id) + ".html";
}

}  // namespace vexlune::server
