// A small HTTPS server for the online client's tests. It listens on 127.0.0.1 only, on a port the
// system picks, with a key and a self-signed certificate for 127.0.0.1 made when it is built (the
// certificate is written to a file the client can be told to trust). It serves one connection at
// a time from its own thread until it is stopped or destroyed, and records the request targets and
// the bodies of posts.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

// Writes a new key's self-signed certificate for 127.0.0.1 to `certificate` (PEM) and, when
// `key` is not empty, the key to `key` (PEM). False when OpenSSL fails.
bool MakeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);

class LoopbackHttpsServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool silent = false;  // read the request, then say nothing until the client leaves or the server stops
  };
  // The answer to a request target ("/ombrel_11/news?a=1").
  using Handler = std::function<Answer(const std::string& target)>;

  // Makes the certificate and key in `folder`.
  explicit LoopbackHttpsServer(const std::filesystem::path& folder);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  bool Start(Handler handler);
  void Stop();

  // "https://127.0.0.1:<port>"
  std::string address() const;
  const std::filesystem::path& certificate_file() const { return certificate_; }
  std::vector<std::string> targets() const;
  // The body of each request in the order of targets() (empty for a request without one).
  std::vector<std::string> bodies() const;
  int handshakes_failed() const { return handshakes_failed_; }

 private:
  void Serve();
  void ServeOne(int client);

  std::filesystem::path certificate_, key_;
  Handler handler_;
  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_failed_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::string> bodies_;
};

}  // namespace apptest
