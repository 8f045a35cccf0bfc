/*
 * Builds the notice page's URL path from a post id.
 */
#include "server/site.h"

namespace vexlune::server {

std::string notice_page_path(std::string_view post_id) {
  return "/s/blog_" + std::string(post_id) + ".html";
}

}  // namespace vexlune::server
