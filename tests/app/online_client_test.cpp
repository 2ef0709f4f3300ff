// The online client against a loopback HTTPS server started by each test: the login and its
// reply, information pages, the update check, the time-out, the reply limit, a certificate that is
// not trusted, and a log that never shows the login query or the extra query.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "app/online/base64.h"
#include "app/online/online_client.h"
#include "app/online/online_start.h"
#include "app/online/web_site.h"
#include "app/settings/settings_store.h"
#include "app/shell/application_identity.h"
#include "file_test_support.h"
#include "loopback_https_server.h"

namespace {

using apptest::LoopbackHttpsServer;
using sorvane::online::OnlineClient;
using sorvane::online::OnlineConfig;

constexpr const char* kSecret = "sid=S3CR3T-7791";
constexpr const char* kExtra = "memo=XTRA-4410";

class OnlineClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // the server writes to clients that may have left
    char pattern[] = "/tmp/sorvane_online_XXXXXX";
    folder_ = mkdtemp(pattern);
    server_ = std::make_unique<LoopbackHttpsServer>(folder_);
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  // The server's answers: the login gives the secret query and two names, "big" is long, "slow"
  // never answers, "update" offers `offered_version_`.
  void StartServer() {
    ASSERT_TRUE(server_->Start([this](const std::string& target) {
      LoopbackHttpsServer::Answer answer;
      if (target.rfind("/ombrel_11/login?", 0) == 0) {
        answer.body = std::string("query=") + kSecret + "\r\nName=first\r\nname=second\r\n";
        if (long_login_) answer.body = std::string(4090, '#') + "\r\nquery=" + kSecret;
      } else if (target.rfind("/ombrel_11/big?", 0) == 0) {
        answer.body = std::string(4096, 'a') + std::string(6000, 'b');
      } else if (target.rfind("/ombrel_11/slow?", 0) == 0) {
        answer.silent = true;
      } else if (target.rfind("/ombrel_11/update?", 0) == 0) {
        answer.body = "version=" + std::to_string(offered_version_) + "\n";
      } else if (target.rfind("/ombrel_11/screenshot?", 0) == 0) {
        answer.body = "ok";
      } else if (target.rfind("/ombrel_11/news/today?", 0) == 0) {
        answer.body = "Today's news";
      } else {
        answer.status = 404;
      }
      return answer;
    }));
  }
  OnlineConfig Config(bool network = true) const {
    OnlineConfig config;
    config.connect_network = network;
    config.server = server_->address();
    config.ca_file = server_->certificate_file();
    config.timeout_ms = 400;
    return config;
  }

  std::filesystem::path folder_;
  std::unique_ptr<LoopbackHttpsServer> server_;
  int offered_version_ = 0;
  bool long_login_ = false;
  OnlineClient client_;
  apptest::LogRecorder log_;
};

TEST_F(OnlineClientTest, LogsInAndFetchesAPageWithTheLoginQuery) {
  StartServer();
  client_.Configure(Config());
  EXPECT_FALSE(client_.RequestInfoPage("news/today", kExtra).has_value()) << "no login query yet";
  ASSERT_TRUE(client_.Login());
  EXPECT_TRUE(client_.LoggedIn());
  EXPECT_EQ(client_.RequestInfoPage("news/today", kExtra).value_or("<none>"), "Today's news");
  EXPECT_EQ(client_.RequestInfoPage("news/today", "").value_or("<none>"), "Today's news");
  const auto targets = server_->targets();
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0], "/ombrel_11/login?product=ombrel_11_trial&version=" + std::to_string(GetProductVersion()));
  EXPECT_EQ(targets[1], std::string("/ombrel_11/news/today?") + kSecret + "&" + kExtra);
  EXPECT_EQ(targets[2], std::string("/ombrel_11/news/today?") + kSecret);

  // The login reply's pairs: keys without regard to case; a null key goes on after the last match.
  EXPECT_EQ(client_.GetLoginParam("NAME").value_or("?"), "first");
  EXPECT_EQ(client_.GetLoginParam(nullptr).value_or("?"), "second");
  EXPECT_FALSE(client_.GetLoginParam(nullptr).has_value());
  EXPECT_FALSE(client_.GetLoginParam("absent").has_value());
  EXPECT_FALSE(log_.Contains("S3CR3T")) << log_.text();
  EXPECT_FALSE(log_.Contains("XTRA")) << log_.text();
}

// The screen image goes as a form whose one field holds the picture in Base64 (plus and slash
// escaped), under the login query; without a login query, or without the network, nothing is sent.
TEST_F(OnlineClientTest, PostsTheScreenImageAsAFormUnderTheLoginQuery) {
  StartServer();
  std::string picture = "\x89PNG\r\n";
  for (int i = 0; i < 1000; ++i) picture += "\xfb\xef\xff";  // Base64 "++//": both escaped
  client_.Configure(Config());
  EXPECT_FALSE(client_.PostScreenImage(picture)) << "no login query yet";
  ASSERT_TRUE(client_.Login());
  EXPECT_TRUE(client_.PostScreenImage(picture));
  const auto targets = server_->targets();
  const auto bodies = server_->bodies();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[1], std::string("/ombrel_11/screenshot?") + kSecret);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], "");
  EXPECT_EQ(bodies[1], "image=" + sorvane::online::EncodeBase64(picture, true));
  EXPECT_EQ(bodies[1].find_first_of("+/"), std::string::npos);
  EXPECT_NE(bodies[1].find("%2b%2b%2f%2f"), std::string::npos);

  client_.Configure(Config(false));
  EXPECT_FALSE(client_.PostScreenImage(picture));
  EXPECT_EQ(server_->targets().size(), 2u);
  EXPECT_FALSE(log_.Contains("S3CR3T")) << log_.text();
}

TEST_F(OnlineClientTest, StaysOffWithoutTheNetworkOrAnHttpsServer) {
  StartServer();
  client_.Configure(Config(false));
  EXPECT_FALSE(client_.Login());
  EXPECT_FALSE(client_.CheckUpdate());
  EXPECT_FALSE(client_.RequestInfoPage("news/today", "").has_value());
  OnlineConfig plain = Config();
  plain.server = "http://127.0.0.1:1";  // the query never goes over plain HTTP
  client_.Configure(plain);
  EXPECT_FALSE(client_.Enabled());
  EXPECT_FALSE(client_.Login());
  EXPECT_TRUE(server_->targets().empty());
  EXPECT_TRUE(log_.Contains("not an https address"));
}

TEST_F(OnlineClientTest, RefusesPagesThatAreNotPlainNames) {
  StartServer();
  client_.Configure(Config());
  ASSERT_TRUE(client_.Login());
  for (const char* page : {"", "../x", "a//b", "a/./b", "a?b", "a b", "a#b", "/abs", "x\\y"})
    EXPECT_FALSE(client_.RequestInfoPage(page, "").has_value()) << page;
  EXPECT_EQ(server_->targets().size(), 1u);  // the login only
  // Blanks and "#" in the extra query are escaped, not sent raw.
  EXPECT_TRUE(client_.RequestInfoPage("news/today", "q=a b#c").has_value());
  EXPECT_EQ(server_->targets().back(), std::string("/ombrel_11/news/today?") + kSecret + "&q=a%20b%23c");
}

TEST_F(OnlineClientTest, ChecksForANewerVersion) {
  StartServer();
  client_.Configure(Config());
  offered_version_ = GetProductVersion() + 1;
  EXPECT_TRUE(client_.CheckUpdate());
  offered_version_ = GetProductVersion();
  EXPECT_FALSE(client_.CheckUpdate());
}

TEST_F(OnlineClientTest, AServerThatDoesNotAnswerTimesOut) {
  StartServer();
  client_.Configure(Config());
  ASSERT_TRUE(client_.Login());
  EXPECT_FALSE(client_.RequestInfoPage("slow", kExtra).has_value());
  EXPECT_TRUE(log_.Contains("Online: the information page slow failed")) << log_.text();
  EXPECT_FALSE(log_.Contains("S3CR3T")) << log_.text();
  EXPECT_FALSE(log_.Contains("XTRA")) << log_.text();
}

TEST_F(OnlineClientTest, AnOverLongReplyIsRefusedWhole) {
  StartServer();
  client_.Configure(Config());
  ASSERT_TRUE(client_.Login());
  EXPECT_FALSE(client_.RequestInfoPage("big", "").has_value());
  EXPECT_TRUE(log_.Contains("Online: the reply of the information page big is longer than 4096 bytes; it is refused"))
      << log_.text();

  // A login reply cut inside its query value is no login: the cut value is never sent on.
  long_login_ = true;
  EXPECT_FALSE(client_.Login());
  EXPECT_FALSE(client_.LoggedIn());
  EXPECT_FALSE(client_.RequestInfoPage("news/today", "").has_value());
  EXPECT_TRUE(log_.Contains("Online: the reply of the login is longer than 4096 bytes; it is refused")) << log_.text();
}

TEST_F(OnlineClientTest, QuittingAbandonsALoginTheServerNeverAnswers) {
  // A port that takes the connection and never says a word (the system completes it on its own).
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string server = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  using sorvane::online::Online;
  sorvane::settings::SettingsStore store;
  store.WriteDword("online", "ConnectNetwork", 1);
  store.WriteBinary("online", "Server", server.data(), server.size());
  sorvane::online::StartOnline(store);
  ASSERT_TRUE(Online().Enabled());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the login is waiting by now
  // The login's time-out is 5 s; quitting gives it up long before that.
  const auto start = std::chrono::steady_clock::now();
  sorvane::online::StopOnline();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ::close(listener);
  EXPECT_FALSE(Online().LoggedIn());
  EXPECT_TRUE(log_.Contains("Online: the login failed: abandoned: the program is quitting")) << log_.text();
  Online().Configure({});
}

TEST_F(OnlineClientTest, ACertificateThatIsNotTrustedIsRefused) {
  StartServer();
  // The client trusts another self-signed certificate, not the server's.
  const std::filesystem::path other = folder_ / "other.pem";
  ASSERT_TRUE(apptest::MakeSelfSignedCertificate(other, {}));
  OnlineConfig config = Config();
  config.ca_file = other;
  client_.Configure(config);
  EXPECT_FALSE(client_.Login());
  EXPECT_FALSE(client_.LoggedIn());
  EXPECT_TRUE(server_->targets().empty()) << "the request was sent to an unverified peer";
  EXPECT_FALSE(log_.Contains("S3CR3T"));
  EXPECT_TRUE(log_.Contains("Online: the login failed"));
}

TEST_F(OnlineClientTest, AFailedLoginForgetsTheEarlierOne) {
  StartServer();
  client_.Configure(Config());
  ASSERT_TRUE(client_.Login());
  server_->Stop();
  EXPECT_FALSE(client_.Login());
  EXPECT_FALSE(client_.LoggedIn());
  EXPECT_FALSE(client_.GetLoginParam("name").has_value());
}

TEST_F(OnlineClientTest, StartUpTakesTheAnswerAndTheAddressFromTheSettings) {
  StartServer();
  using sorvane::online::Online;
  sorvane::settings::SettingsStore store;
  sorvane::online::StartOnline(store);
  EXPECT_FALSE(Online().Enabled());
  EXPECT_TRUE(log_.Contains("the network question is not answered"));

  const std::string plain = "http://127.0.0.1:1";
  store.WriteDword("online", "ConnectNetwork", 1);
  store.WriteBinary("online", "Server", plain.data(), plain.size());
  sorvane::online::StartOnline(store);
  EXPECT_FALSE(Online().Enabled());

  const std::string address = server_->address();
  store.WriteBinary("online", "Server", address.data(), address.size());
  store.WriteDword("online", "ConnectNetwork", 0);
  sorvane::online::StartOnline(store);
  EXPECT_FALSE(Online().Enabled());

  // Allowed: the login runs on its worker. The game trusts the system's certificates only, so the
  // test server's own certificate is refused and nothing is sent to it.
  store.WriteDword("online", "ConnectNetwork", 1);
  sorvane::online::StartOnline(store);
  EXPECT_TRUE(Online().Enabled());
  sorvane::online::StopOnline();
  EXPECT_FALSE(Online().LoggedIn());
  EXPECT_TRUE(server_->targets().empty());
  EXPECT_TRUE(log_.Contains("Online: the login failed"));
  Online().Configure({});
}

TEST(OnlineWebSite, OpensOnlyHttpAndHttpsAddressesThroughTheOpener) {
  std::vector<std::vector<std::string>> started;
  sorvane::online::SetProgramStarter([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  apptest::LogRecorder log;
  EXPECT_TRUE(sorvane::online::ShowWebSite(0, "https://example.org/a?b=c&d=$(x)"));
  EXPECT_TRUE(sorvane::online::ShowWebSite(0, "HTTP://example.org/"));
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-https://x", "https://", "https:///x",
                              "mailto:a@b", "https://a b", "https://a\nb", ""})
    EXPECT_FALSE(sorvane::online::ShowWebSite(0, refused)) << refused;
  // Other types: the service's own pages (none while no server is set), or nothing.
  sorvane::online::Online().Configure({});
  for (int type : {-1, 1, 8, 9}) EXPECT_FALSE(sorvane::online::ShowWebSite(type, "https://example.org/")) << type;
  sorvane::online::Online().Configure({true, "https://service.example", "", 100});
  EXPECT_TRUE(sorvane::online::ShowWebSite(3, "ignored"));
  sorvane::online::Online().Configure({});
  sorvane::online::SetProgramStarter(nullptr);

  ASSERT_EQ(started.size(), 3u);
  // The address is one argument of its own: no shell reads it.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=c&d=$(x)"}));
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", "HTTP://example.org/"}));
  EXPECT_EQ(started[2], (std::vector<std::string>{"xdg-open", "https://service.example/ombrel_11/site/3"}));
  EXPECT_TRUE(log.Contains("only http and https addresses are opened"));
}

}  // namespace
