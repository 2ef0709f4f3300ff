// libcurl, opened the first time the program makes a request (see core/shared_library.h). The
// functions keep the types of libcurl's header; the members drop the "curl_" of their names.
#pragma once

#include <curl/curl.h>

namespace sorvane::online {

struct curl_functions_t {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
};

// The soname opened: the one of the libcurl the program is built against.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// libcurl's functions, opened and initialised (curl_global_init) on the first call; null when the
// library cannot be opened or lacks one of them. The first failure is logged; every later call
// gives null at once.
const curl_functions_t* CurlFunctions();

}  // namespace sorvane::online
