/*
 * Runs a small HTTPS server on the loopback address so that client code can be tested without a
 * network. Start makes a fresh self-signed certificate, opens a port and starts one thread, which
 * takes clients one after another: handshake, request, record, answer, close. The handler runs on
 * that thread, while tests read the recorded targets and bodies under a mutex. Waits for data are
 * cut into short polls that watch the stop flag, which lets Stop join the thread soon.
 */
#include "loopback_https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace apptest {

namespace {

constexpr int kPollMs = 20;
constexpr std::size_t kMostRequestBytes = 16384;

// The certificate is passed as both issuer and subject because it signs itself. The "hash" value
// is computed from the subject's public key, so the key must be set before this is called.
// X509_add_ext stores a copy, so the extension is freed whether or not that worked.
bool AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool ok = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return ok;
}

// The file is closed on return, so the PEM can be loaded by path right afterwards. A file that
// cannot be opened gives false.
bool WritePem(const std::filesystem::path& path, const std::function<int(FILE*)>& write) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "w"), std::fclose);
  return file && write(file.get()) == 1;
}

// Waits until `fd` can be read, the server stops, or (with `once`) one poll period passed.
bool Readable(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd entry{fd, POLLIN, 0};
    const int n = poll(&entry, 1, kPollMs);
    if (n > 0) return true;
    if (n < 0) return false;
  }
  return false;
}

}  // namespace

// Builds the certificate in the order OpenSSL needs: key and names first, then the extensions, and
// the signature last because it covers all the rest. With an empty `key` path only the certificate
// is written.
bool MakeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
  if (!pkey || !x509) return false;
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(x509.get(), 2);
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), serial++);
  // Valid from an hour ago, so a small clock difference does not make it "not yet valid".
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24L * 3600);
  X509_set_pubkey(x509.get(), pkey.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(x509.get(), name);
  if (!AddExtension(x509.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(x509.get(), NID_subject_alt_name, "IP:127.0.0.1") ||
      !AddExtension(x509.get(), NID_subject_key_identifier, "hash"))
    return false;
  if (X509_sign(x509.get(), pkey.get(), EVP_sha256()) == 0) return false;
  if (!WritePem(certificate, [&](FILE* f) { return PEM_write_X509(f, x509.get()); })) return false;
  return key.empty() || WritePem(key, [&](FILE* f) {
           return PEM_write_PrivateKey(f, pkey.get(), nullptr, nullptr, 0, nullptr, nullptr);
         });
}

LoopbackHttpsServer::LoopbackHttpsServer(const std::filesystem::path& folder)
    : certificate_(folder / "server.pem"), key_(folder / "server.key") {}

LoopbackHttpsServer::~LoopbackHttpsServer() { Stop(); }

// The thread starts last, when the handler, context and listener are all in place. After a failure
// part way, whatever was opened stays in the members, and Stop or the destructor releases it.
bool LoopbackHttpsServer::Start(Handler handler) {
  handler_ = std::move(handler);
  if (!MakeSelfSignedCertificate(certificate_, key_)) return false;
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) return false;
  context_ = context;
  if (SSL_CTX_use_certificate_file(context, certificate_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, key_.c_str(), SSL_FILETYPE_PEM) != 1)
    return false;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the loopback address only
  // Port 0 lets the system choose a free one; getsockname then writes the chosen port back into
  // `local`.
  local.sin_port = 0;
  socklen_t length = sizeof local;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    return false;
  port_ = ntohs(local.sin_port);
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The thread is joined before the listener and the context are released, since it uses both. The
// members are reset, so a second call, such as the destructor's after an explicit Stop, does
// nothing more.
void LoopbackHttpsServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  if (context_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  context_ = nullptr;
}

std::string LoopbackHttpsServer::address() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpsServer::targets() const {
  // Returns a copy made under the lock, because the server thread may be adding to the list.
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

std::vector<std::string> LoopbackHttpsServer::bodies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_;
}

// One client at a time: while a silent answer is being held, other clients wait in the listen
// queue.
void LoopbackHttpsServer::Serve() {
  while (Readable(listener_, stop_)) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ServeOne(client);
    close(client);
  }
}

void LoopbackHttpsServer::ServeOne(int client) {
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(context_)), SSL_free);
  if (!ssl) return;
  SSL_set_fd(ssl.get(), client);
  // The socket blocks; every read waits for data first, so a stop is seen within a poll period.
  int accepted = 0;
  while ((accepted = SSL_accept(ssl.get())) != 1) {
    const int error = SSL_get_error(ssl.get(), accepted);
    if (error != SSL_ERROR_WANT_READ || !Readable(client, stop_)) {
      // Counts clients that break off the handshake, for example because they do not accept the
      // certificate.
      ++handshakes_failed_;
      // OpenSSL's error queue belongs to the thread, so an old entry could spoil SSL_get_error for
      // the next client.
      ERR_clear_error();
      return;
    }
  }
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMostRequestBytes) {
    // Bytes that OpenSSL has already decrypted are invisible to poll, so they are checked first;
    // otherwise this could wait for data that is already here.
    if (SSL_pending(ssl.get()) == 0 && !Readable(client, stop_)) return;
    const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET <target> HTTP/1.1"
  const std::size_t begin = request.find(' ');
  const std::size_t end = request.find(' ', begin + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the two characters "/a". A
  // malformed line gives an empty target.
  const std::string target = begin == std::string::npos || end == std::string::npos
                                 ? std::string()
                                 : request.substr(begin + 1, end - begin - 1);
  // A body of Content-Length bytes after the head; a client that waits for "100 Continue" is told to
  // go on first.
  const std::size_t head_end = request.find("\r\n\r\n");
  // The read that completed the head may already hold the start of the body; the 4 skips the blank
  // line.
  std::string body = head_end == std::string::npos ? std::string() : request.substr(head_end + 4);
  std::size_t length = 0;
  // "Content-Length: " is 16 characters long, and stoul stops at the line end. The test against
  // head_end ignores the same text inside a body.
  if (const std::size_t at = request.find("Content-Length: "); at != std::string::npos && at < head_end)
    length = std::stoul(request.substr(at + 16));
  // A missing header gives npos, which is never below head_end, so no interim reply is sent then.
  if (length > body.size() && request.find("Expect: 100-continue") < head_end) {
    const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
    SSL_write(ssl.get(), go_on.data(), static_cast<int>(go_on.size()));
  }
  while (body.size() < length && body.size() < kMostRequestBytes) {
    if (SSL_pending(ssl.get()) == 0 && !Readable(client, stop_)) return;
    const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) return;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  {
    // Recorded before the answer goes out, so a test that has its reply also finds the request
    // here. The lock ends before the handler is called, which may therefore call targets() without
    // a deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    targets_.push_back(target);
    bodies_.push_back(body);
  }
  const Answer answer = handler_(target);
  if (answer.silent) {
    // Until the client gives up (its end closes) or the server stops.
    while (Readable(client, stop_)) {
      if (SSL_read(ssl.get(), buffer, sizeof buffer) <= 0) break;
    }
    return;
  }
  std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: text/plain\r\n" +
                      "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      answer.body;
  std::size_t sent = 0;
  while (sent < reply.size()) {
    const int n = SSL_write(ssl.get(), reply.data() + sent, static_cast<int>(reply.size() - sent));
    if (n <= 0) break;  // the client may close early (a reply cut at its limit)
    sent += static_cast<std::size_t>(n);
  }
  // Tells the client that the reply ended on purpose and was not cut off.
  SSL_shutdown(ssl.get());
}

}  // namespace apptest
