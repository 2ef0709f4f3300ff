// One HTTPS GET (or a POST of a form) over libcurl for the online client: HTTPS only (also after no redirect: redirects
// are not followed), the peer's certificate and host name verified, a time-out for the whole
// request, and the reply body kept up to a byte limit (the rest is not read). A request can be
// abandoned from another thread while it waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace sorvane::online {

struct HttpsRequest {
  std::string url;      // must begin with "https://"
  std::string ca_file;  // a file of trusted certificates in place of the system's; empty: the system's
  long timeout_ms = 5000;
  std::size_t reply_limit = 4096;
  // While set (by another thread), the request ends within a few hundredths of a second.
  const std::atomic<bool>* abandon = nullptr;
};

struct HttpsReply {
  bool ok = false;    // the request succeeded with status 200
  long status = 0;    // the HTTP status, 0 when none came
  std::string body;   // at most reply_limit bytes
  bool cut = false;   // the body was longer than the limit
  std::string error;  // why it failed; never holds the address or its query
};

HttpsReply HttpsGet(const HttpsRequest& request);
// The same request as a POST of `form`, an application/x-www-form-urlencoded body.
HttpsReply HttpsPost(const HttpsRequest& request, const std::string& form);

}  // namespace sorvane::online
