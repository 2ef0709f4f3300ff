/*
 * Runs the client's blocking requests on two worker threads, one for the login and one for image
 * posts. Starting first stops the old workers, then configures the client from the settings and
 * launches the login; stopping abandons the requests and joins both. The thread objects have no
 * lock, so these functions must not run at the same time as each other.
 */
#include "app/online/online_start.h"

#include <atomic>
#include <thread>

#include "app/online/online_client.h"
#include "core/log.h"

namespace sorvane::online {

namespace {

std::thread& LoginWorker() {
  static std::thread worker;
  return worker;
}

std::thread& PostWorker() {
  static std::thread worker;
  return worker;
}
// Set by the caller before the worker starts and cleared by the worker as its last step.
std::atomic<bool> posting{false};

}  // namespace

void StartOnline(const settings::SettingsStore& store) {
  // Has to come first: Configure lifts the abandon flag, and assigning to a thread that is still
  // joinable ends the program.
  StopOnline();
  OnlineConfig config;
  const std::optional<DWORD> answer = store.ReadDword(kOnlineSection, "ConnectNetwork");
  config.connect_network = answer.value_or(0) != 0;
  if (std::optional<std::vector<std::uint8_t>> server = store.ReadBinary(kOnlineSection, "Server")) {
    config.server.assign(server->begin(), server->end());
    // A text stored with its terminating zero reads the same.
    if (const std::size_t zero = config.server.find('\0'); zero != std::string::npos) config.server.resize(zero);
  }
  if (!answer) DebugPrintf("Online: the network question is not answered; the game does not use the network.");
  Online().Configure(config);
  if (!Online().Enabled()) return;
  LoginWorker() = std::thread([] { Online().Login(); });
}

void StopOnline() {
  // A worker that has finished stays joinable until it is joined, so it still passes this test.
  if (!LoginWorker().joinable() && !PostWorker().joinable()) return;
  // A request still waiting for the server is given up: quitting does not wait for it.
  Online().Abandon();
  if (LoginWorker().joinable()) LoginWorker().join();
  if (PostWorker().joinable()) PostWorker().join();
}

bool PostScreenImageInBackground(std::string picture) {
  if (posting) {
    DebugPrintf("Online: a screen image is still being posted; this one is not posted.");
    return false;
  }
  // The earlier post is over by now, so this join hardly waits; it frees the thread object for the
  // assignment below.
  if (PostWorker().joinable()) PostWorker().join();
  posting = true;
  PostWorker() = std::thread([picture = std::move(picture)] {
    Online().PostScreenImage(picture);
    posting = false;
  });
  return true;
}

}  // namespace sorvane::online
