#include "app/online/https_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace sorvane::online {

namespace {

struct Sink {
  std::string* body;
  std::size_t limit;
  bool cut = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  const std::size_t room = sink->limit - sink->body->size();
  if (bytes > room) {
    sink->body->append(data, room);
    sink->cut = true;
    return 0;  // ends the transfer: the rest is not read
  }
  sink->body->append(data, bytes);
  return bytes;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpsReply HttpsGet(const HttpsRequest& request) {
  HttpsReply reply;
  if (request.url.rfind("https://", 0) != 0) {
    reply.error = "the address is not an https address";
    return reply;
  }
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    reply.error = "libcurl could not make a request";
    return reply;
  }
  Sink sink{&reply.body, request.reply_limit};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.timeout_ms);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A proxy named by the environment serves the service; the loopback address never goes through it.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.cut = sink.cut;
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.cut)) {
    // libcurl's text for the code only: its detailed message may quote the address.
    reply.error = curl_easy_strerror(code);
    reply.body.clear();
    return reply;
  }
  if (reply.status != 200) {
    reply.error = "the server answered with status " + std::to_string(reply.status);
    reply.body.clear();
    return reply;
  }
  reply.ok = true;
  return reply;
}

}  // namespace sorvane::online
