/*
 * Opens the shared libcurl once, fills a table with its functions and initialises it; callers then
 * share a pointer to that one table. The pointer is set last, so a failure to open or bind leaves
 * it null for the rest of the run.
 */
#include "app/online/curl_library.h"

#include <mutex>
#include <string>

#include "core/log.h"
#include "core/shared_library.h"

namespace sorvane::online {

namespace {

// Stops at the first function that does not bind. A member added to curl_functions_t needs its own
// term here, or it stays null while the table counts as loaded.
bool Bind(const shared_library_t& lib, curl_functions_t& f, std::string* error) {
  return lib.bind(f.global_init, "curl_global_init", error) && lib.bind(f.easy_init, "curl_easy_init", error) &&
         lib.bind(f.easy_cleanup, "curl_easy_cleanup", error) && lib.bind(f.easy_setopt, "curl_easy_setopt", error) &&
         lib.bind(f.easy_getinfo, "curl_easy_getinfo", error) &&
         lib.bind(f.easy_strerror, "curl_easy_strerror", error) && lib.bind(f.multi_init, "curl_multi_init", error) &&
         lib.bind(f.multi_cleanup, "curl_multi_cleanup", error) &&
         lib.bind(f.multi_add_handle, "curl_multi_add_handle", error) &&
         lib.bind(f.multi_remove_handle, "curl_multi_remove_handle", error) &&
         lib.bind(f.multi_perform, "curl_multi_perform", error) &&
         lib.bind(f.multi_info_read, "curl_multi_info_read", error) && lib.bind(f.multi_poll, "curl_multi_poll", error);
}

}  // namespace

const curl_functions_t* CurlFunctions() {
  static curl_functions_t functions;
  static const curl_functions_t* loaded = nullptr;
  static std::once_flag once;
  // Threads that arrive together wait here until the first has finished, so none sees a
  // half-filled table.
  std::call_once(once, [] {
    std::string error;
    const std::optional<shared_library_t> lib = shared_library_t::open(kCurlSoname, &error);
    if (!lib || !Bind(*lib, functions, &error)) {
      DebugPrintf("error: libcurl (%s) cannot be used: %s; no request is made", kCurlSoname, error.c_str());
      // A plain return also counts as done for call_once, so the library is not tried again.
      return;
    }
    functions.global_init(CURL_GLOBAL_DEFAULT);
    loaded = &functions;
  });
  return loaded;
}

}  // namespace sorvane::online
