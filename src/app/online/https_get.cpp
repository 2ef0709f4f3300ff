#include "app/online/https_get.h"

#include <memory>
#include <optional>

#include "app/online/curl_library.h"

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

// How long one wait for the transfer lasts before the abandon flag is looked at again.
constexpr int kWaitSliceMs = 20;

bool Abandoned(const HttpsRequest& request) {
  return request.abandon != nullptr && request.abandon->load(std::memory_order_relaxed);
}

// Runs the transfer of `c` to its end on a multi handle, waiting in short slices so that an
// abandoned request ends at once. Returns the transfer's code, or nullopt when abandoned.
std::optional<CURLcode> Perform(const curl_functions_t& f, CURL* c, const HttpsRequest& request) {
  std::unique_ptr<CURLM, decltype(f.multi_cleanup)> multi(f.multi_init(), f.multi_cleanup);
  if (!multi || f.multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  std::optional<CURLcode> result;
  int running = 1;
  while (!Abandoned(request)) {
    if (f.multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    int queued = 0;
    if (CURLMsg* message = f.multi_info_read(multi.get(), &queued); message && message->msg == CURLMSG_DONE) {
      result = message->data.result;
      break;
    }
    if (running == 0) {
      result = CURLE_OK;
      break;
    }
    f.multi_poll(multi.get(), nullptr, 0, kWaitSliceMs, nullptr);
  }
  f.multi_remove_handle(multi.get(), c);
  return result;
}

// The transfer of a GET (form null) or a POST of the form.
HttpsReply Transfer(const HttpsRequest& request, const std::string* form) {
  HttpsReply reply;
  if (request.url.rfind("https://", 0) != 0) {
    reply.error = "the address is not an https address";
    return reply;
  }
  const curl_functions_t* api = CurlFunctions();
  if (!api) {
    reply.error = "libcurl cannot be opened";
    return reply;
  }
  const curl_functions_t& f = *api;
  std::unique_ptr<CURL, decltype(f.easy_cleanup)> curl(f.easy_init(), f.easy_cleanup);
  if (!curl) {
    reply.error = "libcurl could not make a request";
    return reply;
  }
  Sink sink{&reply.body, request.reply_limit};
  CURL* c = curl.get();
  f.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  f.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  f.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  f.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  f.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) f.easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
  f.easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  f.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.timeout_ms);
  f.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A proxy named by the environment serves the service; the loopback address never goes through it.
  f.easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  f.easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
  f.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (form) {
    f.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
    f.easy_setopt(c, CURLOPT_POSTFIELDS, form->data());
  }
  const std::optional<CURLcode> performed = Perform(f, c, request);
  if (!performed) {
    reply.error = "abandoned: the program is quitting";
    reply.body.clear();
    return reply;
  }
  const CURLcode code = *performed;
  f.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.cut = sink.cut;
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.cut)) {
    // libcurl's text for the code only: its detailed message may quote the address.
    reply.error = f.easy_strerror(code);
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

}  // namespace

HttpsReply HttpsGet(const HttpsRequest& request) { return Transfer(request, nullptr); }

HttpsReply HttpsPost(const HttpsRequest& request, const std::string& form) { return Transfer(request, &form); }

}  // namespace sorvane::online
