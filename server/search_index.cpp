#include "server/search_index.h"

#include "server/form.h"

namespace vexlune::server {

std::string link_host(std::string_view link) {
  const std::size_t scheme = link.find("://");
  if (scheme != std::string_view::npos) link.remove_prefix(scheme + 3);
  link = link.substr(0, link.find_first_of("/?#"));
  const std::size_t at = link.rfind('@');
  if (at != std::string_view::npos) link.remove_prefix(at + 1);
  return ascii_lower(link.substr(0, link.find(':')));
}

}  // namespace vexlune::server
