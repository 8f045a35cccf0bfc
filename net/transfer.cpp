#include "net/transfer.h"

#include <cstdio>

#include "net/init.h"
#include "net/stop.h"

namespace vexlune {
namespace {

// One response's header lines together may not exceed this; a server that keeps sending headers
// ends its transfer instead of growing our memory.
constexpr std::size_t MAX_RESPONSE_HEADER_BYTES = std::size_t{1} << 20;

// How long one wait for the socket may last; a stop request wakes it at once anyway.
constexpr int POLL_MS = 1000;

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

}  // namespace

Transfer::Transfer() : stop_(current_stop_token()) {
  if (!init_http_client()) return;
  easy_.reset(curl_easy_init());
  if (!easy_) return;
  TransferLimits limits = transfer_limits();
  max_body_ = limits.max_body_bytes;
  CURL* easy = easy_.get();
  // Workers run transfers in parallel; libcurl must not use signals for its time-outs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transfer_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.max_redirects);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Direct connections unless a caller names a proxy; the environment's proxy is not used.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.trusted_certificates_pem.empty()) {
    curl_blob trusted{limits.trusted_certificates_pem.data(),
                      limits.trusted_certificates_pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &trusted);
  }
  // Paths go out as the caller wrote them, "/../" included.
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_);
  // Bodies are sent at once; never wait for a "100 Continue" that old servers do not send.
  add_header("Expect:");
}

bool Transfer::set_url(const std::string& url) {
  std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return false;
  return curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str()) == CURLE_OK;
}

void Transfer::add_header(std::string_view line) {
  curl_slist* grown = curl_slist_append(request_headers_.get(), std::string(line).c_str());
  if (!grown) return;
  (void)request_headers_.release();
  request_headers_.reset(grown);
}

net::Reply Transfer::perform() {
  curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, request_headers_.get());
  const CURLcode result = run_until_done_or_stopped();
  net::Reply reply;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(body_);
  reply.header_block = headers_.text();
  if (result == CURLE_ABORTED_BY_CALLBACK && stop_.stop_requested()) {
    reply.error = "stopped";  // asked for, so not worth a line on standard error
    return reply;
  }
  reply.error = failure_text(result, reply.status);
  if (!reply.error.empty()) report_failure(reply.error);
  return reply;
}

// The easy interface cannot be interrupted between callbacks, and a stalled server makes none;
// a multi handle's poll can be woken by the stop request itself.
CURLcode Transfer::run_until_done_or_stopped() {
  if (stop_.stop_requested()) return CURLE_ABORTED_BY_CALLBACK;
  std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
  CURL* easy = easy_.get();
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  {
    // Ends (waiting for a wake-up running on another thread) before the multi handle goes.
    std::stop_callback wake(stop_, [m = multi.get()] { curl_multi_wakeup(m); });
    int running = 1;
    while (!stop_.stop_requested()) {
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
          if (message->msg == CURLMSG_DONE) result = message->data.result;
        }
        break;
      }
      curl_multi_poll(multi.get(), nullptr, 0, POLL_MS, nullptr);
    }
  }
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

std::string Transfer::failure_text(CURLcode result, long status) const {
  if (body_cut_) return "reply cut at " + std::to_string(max_body_) + " bytes";
  if (headers_cut_)
    return "response headers longer than " + std::to_string(MAX_RESPONSE_HEADER_BYTES) + " bytes";
  if (result != CURLE_OK) return error_[0] ? error_ : curl_easy_strerror(result);
  if (status >= 400) return "HTTP status " + std::to_string(status);
  return {};
}

// Once per failed request, so that an empty catalog or a blank poster can be explained; the
// user sees only what the program shows.
void Transfer::report_failure(const std::string& why) const {
  const char* url = nullptr;
  curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url);
  std::fprintf(stderr, "vexlune: %s: %s\n", url ? url : "(no address)", why.c_str());
}

size_t Transfer::on_body(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  std::size_t bytes = size * count;
  std::size_t room = transfer->max_body_ - transfer->body_.size();
  if (bytes > room) {
    // Keep the body up to the bound and end the transfer there.
    transfer->body_.append(data, room);
    transfer->body_cut_ = true;
    return 0;
  }
  transfer->body_.append(data, bytes);
  return bytes;
}

size_t Transfer::on_header(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) transfer->response_header_bytes_ = 0;
  transfer->response_header_bytes_ += line.size();
  if (transfer->response_header_bytes_ > MAX_RESPONSE_HEADER_BYTES) {
    transfer->headers_cut_ = true;
    return 0;
  }
  transfer->headers_.add_line(line);
  return line.size();
}

}  // namespace vexlune
