// One libcurl transfer with the settings every request of the program shares: no signals, the
// time-outs and size bounds of net/limits.h, http and https only, certificate checks, no proxy
// unless one is named, and no cookie engine (cookies are the callers' business). A transfer ends
// promptly when the stop token of the thread that made it asks it to (net/stop.h), and a failed
// one says why on standard error, in the words of its reply's error text.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/limits.h"
#include "net/reply.h"
#include "net/response_headers.h"

namespace vexlune {

class Transfer {
 public:
  Transfer();
  // libcurl holds this object's address for its callbacks: it must stay where it was made.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool ok() const { return easy_ != nullptr; }
  CURL* handle() const { return easy_.get(); }

  // False when libcurl does not accept the URL; nothing is sent then.
  bool set_url(const std::string& url);
  // Adds one request header line as it should appear on the wire.
  void add_header(std::string_view line);
  // Runs the transfer: the status, error text, body and header block of its reply. Body and
  // header block hold whatever arrived, also after an error or a stop.
  net::Reply perform();

 private:
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  CURLcode run_until_done_or_stopped();
  std::string failure_text(CURLcode result, long status) const;
  void report_failure(const std::string& why) const;

  struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  };
  struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };
  std::stop_token stop_;
  std::unique_ptr<CURL, EasyCleanup> easy_;
  std::unique_ptr<curl_slist, ListCleanup> request_headers_;
  std::string body_;
  std::size_t max_body_ = 0;
  HeaderBlock headers_;
  std::size_t response_header_bytes_ = 0;
  bool body_cut_ = false;
  bool headers_cut_ = false;
  char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace vexlune
