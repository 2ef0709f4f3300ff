/*
 * Builds the service's addresses, sends them through one fetch function and keeps the login state
 * under a mutex. Configure comes first; a successful Login then stores the query that the
 * information pages and the image post append, and the pairs that GetLoginParam walks. The mutex
 * is held to copy or replace state but not during a transfer, so other threads can use the client
 * while a request waits.
 */
#include "app/online/online_client.h"

#include <charconv>
#include <utility>

#include "app/files/file_roots.h"
#include "app/online/ascii_text.h"
#include "app/online/base64.h"
#include "app/online/https_get.h"
#include "app/online/url_encode.h"
#include "app/shell/application_identity.h"
#include "core/log.h"

namespace sorvane::online {

namespace {

constexpr const char* kLoginQueryKey = "query";
constexpr const char* kVersionKey = "version";
constexpr const char* kScreenImagePage = "screenshot";
constexpr const char* kScreenImageField = "image";

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

}  // namespace

// Takes one name off the front per turn. A leading, doubled or trailing slash leaves an empty name
// and fails: "a/b" passes, "a//b" and "a/" do not. Refusing ".." keeps a page below the game's
// folder.
bool IsPlainPageName(std::string_view page) {
  if (page.empty()) return false;
  while (true) {
    const std::size_t slash = page.find('/');
    const std::string_view name = page.substr(0, slash);
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
      if (!IsNameByte(c)) return false;
    }
    if (slash == std::string_view::npos) return true;
    page.remove_prefix(slash + 1);
  }
}

void AppendQuery(std::string& url, std::string_view query) {
  if (query.empty()) return;
  url += url.find('?') == std::string::npos ? '?' : '&';
  for (char c : query) {
    const auto byte = static_cast<unsigned char>(c);
    // "%", "&" and "=" pass unchanged, so a query that is already escaped is not escaped twice and
    // its pairs stay apart: "a=x y%26" becomes "a=x%20y%26".
    if (byte <= ' ' || byte == '#' || byte > '~') {
      AppendPercentEscape(url, byte);
    } else {
      url += c;
    }
  }
}

void OnlineClient::Configure(OnlineConfig config) {
  if (!config.server.empty() && config.server.rfind("https://", 0) != 0) {
    DebugPrintf("Online: the server address is not an https address; the online service stays off.");
    config.server.clear();
  }
  if (!config.server.empty() && config.server.back() != '/') config.server += '/';
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = std::move(config);
  // This lifts an earlier Abandon. A request still running would no longer see the flag, so
  // workers have to be joined before Configure is called.
  abandoned_ = false;
  logged_in_ = false;
  login_query_.clear();
  login_reply_ = KeyValueList();
  last_key_.clear();
  next_pair_ = 0;
}

bool OnlineClient::ConnectNetwork() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_.connect_network;
}

bool OnlineClient::LoggedIn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logged_in_;
}

bool OnlineClient::Enabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reads the fields directly: calling ConnectNetwork() here would lock the non-recursive mutex a
  // second time.
  return config_.connect_network && !config_.server.empty();
}

std::string OnlineClient::ServiceAddress(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (config_.server.empty()) return {};
  return config_.server + kServiceFolder + std::string(path);
}

OnlineClient::Fetch OnlineClient::Get(std::string_view what, const std::string& url, const std::string* form) const {
  HttpsRequest request;
  request.url = url;
  {
    // The settings are copied in this short scope so that the lock is released before the
    // transfer, which can last as long as the time-out.
    std::lock_guard<std::mutex> lock(mutex_);
    request.ca_file = config_.ca_file;
    request.timeout_ms = config_.timeout_ms;
  }
  request.reply_limit = kReplyLimit;
  request.abandon = &abandoned_;
  HttpsReply reply = form ? HttpsPost(request, *form) : HttpsGet(request);
  if (!reply.ok) {
    // The page's name and the reason only: the address carries the login query.
    DebugPrintf("Online: %.*s failed: %s", static_cast<int>(what.size()), what.data(), reply.error.c_str());
    return {};
  }
  // A cut reply would hand on a cut last value (a login query cut short would be sent on later
  // requests): it is refused whole.
  if (reply.cut) {
    DebugPrintf("Online: the reply of %.*s is longer than %zu bytes; it is refused.", static_cast<int>(what.size()),
                what.data(), kReplyLimit);
    return {};
  }
  return {true, std::move(reply.body)};
}

bool OnlineClient::Login() {
  if (!Enabled()) return false;
  std::string url = ServiceAddress("login");
  // The product name is encoded on its own because AppendQuery would let a "&" or "=" in it
  // through; the escapes made here then pass AppendQuery unchanged.
  AppendQuery(url, std::string("product=") + UrlEncode(files::kProductName, kReplyLimit) +
                       "&version=" + std::to_string(GetProductVersion()));
  Fetch fetch = Get("the login", url);
  std::size_t skipped = 0;
  KeyValueList reply = KeyValueList::Parse(fetch.body, &skipped);
  std::optional<std::string> query = reply.Find(kLoginQueryKey);
  // A failed fetch has an empty body and so parses to no pairs; a missing or empty query counts as
  // a failed login too.
  const bool ok = fetch.ok && query && !query->empty();
  if (fetch.ok && !ok) DebugPrintf("Online: the login reply holds no login query; not logged in.");
  if (skipped > 0) DebugPrintf("Online: %zu lines of the login reply are not key=value pairs.", skipped);
  if (ok) DebugPrintf("Online: logged in.");
  std::lock_guard<std::mutex> lock(mutex_);
  // A failed login also replaces an earlier successful one. The key and position of GetLoginParam
  // refer to the old list and are reset together with it.
  logged_in_ = ok;
  login_query_ = ok ? std::move(*query) : std::string();
  login_reply_ = ok ? std::move(reply) : KeyValueList();
  last_key_.clear();
  next_pair_ = 0;
  return ok;
}

// Needs no lock: the flag is atomic, and a running transfer looks at it between waits of at most
// 20 ms.
void OnlineClient::Abandon() { abandoned_ = true; }

void OnlineClient::Logout() {
  std::lock_guard<std::mutex> lock(mutex_);
  logged_in_ = false;
  login_query_.clear();
  login_reply_ = KeyValueList();
  last_key_.clear();
  next_pair_ = 0;
}

std::string OnlineClient::LoginQuery() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!config_.connect_network || config_.server.empty()) return {};
  return login_query_;
}

std::optional<std::string> OnlineClient::RequestInfoPage(std::string_view page, std::string_view extra_query) {
  // One copy serves both the check and the address, so a logout on another thread cannot empty the
  // query between the two.
  const std::string login_query = LoginQuery();
  if (login_query.empty()) return std::nullopt;
  if (!IsPlainPageName(page)) {
    DebugPrintf("Online: \"%.*s\" is not a plain page name; no request is made.", static_cast<int>(page.size()),
                page.data());
    return std::nullopt;
  }
  std::string url = ServiceAddress(page);
  // The order decides the separators: a login query "id=5" and an extra "n=2" give "?id=5&n=2".
  AppendQuery(url, login_query);
  AppendQuery(url, extra_query);
  const std::string what = "the information page " + std::string(page);
  Fetch fetch = Get(what, url);
  if (!fetch.ok) return std::nullopt;
  return std::move(fetch.body);
}

// Remembers the key and the position after its last match. With the pairs news=a, query=q, news=b,
// asking for "news" gives "a" and sets the position to 1; a null key then gives "b" and sets it to
// 3; another gives nullopt.
std::optional<std::string> OnlineClient::GetLoginParam(const char* key) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t from = 0;
  if (key == nullptr) {
    if (last_key_.empty()) return std::nullopt;
    from = next_pair_;
  } else {
    last_key_ = key;
  }
  std::size_t at = 0;
  std::optional<std::string> value = login_reply_.Find(last_key_, from, &at);
  // A miss moves the position to the end, so further null keys find nothing until a key is named
  // again.
  next_pair_ = value ? at + 1 : login_reply_.size();
  return value;
}

// Needs no login, only an enabled client; a failed request or an unreadable version counts as no
// update.
bool OnlineClient::CheckUpdate() {
  if (!Enabled()) return false;
  std::string url = ServiceAddress("update");
  AppendQuery(url, "version=" + std::to_string(GetProductVersion()));
  Fetch fetch = Get("the update check", url);
  if (!fetch.ok) return false;
  const std::optional<std::string> offered = KeyValueList::Parse(fetch.body).Find(kVersionKey);
  long version = 0;
  const char* end = offered ? offered->data() + offered->size() : nullptr;
  // The whole value must be a number: "12" is taken, "12b" and " 12" are refused, as from_chars
  // skips no blanks. The tests before it keep from_chars from running without a value.
  if (!offered || offered->empty() || std::from_chars(offered->data(), end, version).ptr != end) {
    DebugPrintf("Online: the update reply names no version.");
    return false;
  }
  return version > GetProductVersion();
}

bool OnlineClient::PostScreenImage(std::string_view picture) {
  const std::string login_query = LoginQuery();
  if (login_query.empty()) return false;
  std::string url = ServiceAddress(kScreenImagePage);
  AppendQuery(url, login_query);
  // The picture as Base64 whose plus and slash are escaped, so the form's value keeps them.
  const std::string form = std::string(kScreenImageField) + "=" + EncodeBase64(picture, true);
  // Get also fails on a reply above the size limit, so the image then counts as not posted even if
  // the status was 200.
  const bool posted = Get("the screen image", url, &form).ok;
  if (posted) DebugPrintf("Online: the screen image is posted.");
  return posted;
}

OnlineClient& Online() {
  // Built on the first call, which the language makes thread-safe, and shared by the main program
  // and the workers.
  static OnlineClient client;
  return client;
}

}  // namespace sorvane::online
