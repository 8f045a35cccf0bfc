/*
 * Closes a still-owned file descriptor when its holder is destroyed, and builds plain-text
 * responses from a status, body and type.
 */
#include "server/http_types.h"

#include <unistd.h>

namespace vexlune::server {

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

HttpResponse text_response(int status, std::string body, std::string content_type) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

}  // namespace vexlune::server
