// The client of the online service: the login whose reply gives the query that identifies the
// player on later requests, the information pages that scripts show, and the update check. It
// talks HTTPS only, verifies the server's certificate, gives every request a time-out and refuses
// a reply longer than 4096 bytes. It stays off until the player has allowed the network and a server
// address is set. The login query and the values of the login reply are never written to the log.
// Wire form: docs/formats.md, "Online service".
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/online/key_value_list.h"

namespace sorvane::online {

// The folder of this game on the service.
inline constexpr const char* kServiceFolder = "ombrel_11/";
// The most bytes of a reply that is used; a longer one is refused.
inline constexpr std::size_t kReplyLimit = 4096;

struct OnlineConfig {
  bool connect_network = false;  // the player allowed the game to use the network
  std::string server;            // "https://host[:port][/path]"; empty: the client is off
  std::string ca_file;           // trusted certificates in place of the system's (empty: the system's)
  long timeout_ms = 5000;        // for each request as a whole
};

class OnlineClient {
 public:
  // Takes the settings and forgets any login. A server address that is not https is refused
  // (logged) and leaves the client off.
  void Configure(OnlineConfig config);

  bool ConnectNetwork() const;
  bool LoggedIn() const;
  // Whether requests can be made at all: the network allowed and a server address set.
  bool Enabled() const;

  // Logs in (blocking; the start-up runs it on a worker thread). True when the service answered
  // with a login query; the reply's pairs are kept for GetLoginParam.
  bool Login();
  // Ends the request under way (on any thread) at once and fails every later one, until the next
  // Configure: the program is quitting.
  void Abandon();
  // Forgets the login: no query, no pairs, not logged in.
  void Logout();

  // The information page `page` with the stored login query and `extra_query` appended; nullopt
  // unless the network is allowed and a login query is stored, or when the request fails or the
  // reply is longer than 4096 bytes.
  std::optional<std::string> RequestInfoPage(std::string_view page, std::string_view extra_query);
  // The value of `key` in the last login reply (case-insensitive keys); a null key gives the next
  // value of the key last asked for, after the last match.
  std::optional<std::string> GetLoginParam(const char* key);
  // Whether the service offers a version newer than this program's.
  bool CheckUpdate();
  // Posts a screen image (the bytes of its picture file) with the stored login query (blocking).
  // False unless the network is allowed and a login query is stored, or when the request fails.
  bool PostScreenImage(std::string_view picture);

  // The service's address of `path` (under the game's folder); empty while no server is set.
  std::string ServiceAddress(std::string_view path) const;

 private:
  struct Fetch {
    bool ok = false;
    std::string body;
  };
  // A GET of the url, or with a form a POST of it.
  Fetch Get(std::string_view what, const std::string& url, const std::string* form = nullptr) const;
  // The stored login query while the network is allowed and a server is set; empty otherwise.
  std::string LoginQuery() const;

  mutable std::mutex mutex_;
  OnlineConfig config_;
  std::atomic<bool> abandoned_{false};
  bool logged_in_ = false;
  std::string login_query_;
  KeyValueList login_reply_;
  std::string last_key_;
  std::size_t next_pair_ = 0;
};

// The process-wide client.
OnlineClient& Online();

// Appends `query` to `url` after "?" (or "&" when the url has a query already), writing each
// byte that cannot stand in an address as it is (controls, blanks, "#", bytes above 0x7E) as an
// escape. An empty query adds nothing.
void AppendQuery(std::string& url, std::string_view query);
// Whether `page` is a plain page name: letters, digits, "_", "-", "." and "/" separating
// non-empty names other than "." and "..".
bool IsPlainPageName(std::string_view page);

}  // namespace sorvane::online
