/*
 * Turns a script's request for a web page into one address and hands it to xdg-open. Type 0 has
 * the given address checked, types 1 to 8 have one built from the service's address, and both end
 * in the same call that starts the opener. That call uses the starter last set, or posix_spawnp
 * when none is set; the starter is shared state behind a mutex.
 */
#include "app/online/web_site.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "app/online/ascii_text.h"
#include "app/online/online_client.h"
#include "core/log.h"

extern char** environ;

namespace sorvane::online {

namespace {

constexpr int kFirstServicePage = 1;
constexpr int kLastServicePage = 8;

bool SpawnProgram(const std::vector<std::string>& argv) {
  // These pointers borrow from argv's strings, so argv has to outlive the spawn call; the null
  // added last is what ends the list.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (error != 0) {
    DebugPrintf("ShowWebSite: %s could not be started: %s", argv[0].c_str(), std::strerror(error));
    return false;
  }
  // The opener hands the address to the browser and ends; its exit status is collected here so
  // that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::mutex starter_mutex;
ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

bool StartProgram(const std::vector<std::string>& argv) {
  // The starter is copied under the lock and run after it is released, so a slow starter, or one
  // that calls SetProgramStarter itself, does not block on the mutex.
  ProgramStarter starter;
  {
    std::lock_guard<std::mutex> lock(starter_mutex);
    starter = Starter();
  }
  return starter ? starter(argv) : SpawnProgram(argv);
}

}  // namespace

void SetProgramStarter(ProgramStarter starter) {
  std::lock_guard<std::mutex> lock(starter_mutex);
  Starter() = std::move(starter);
}

bool IsWebAddress(std::string_view address) {
  std::string_view rest;
  if (EqualsIgnoringCase(address.substr(0, 8), "https://")) {
    rest = address.substr(8);
  } else if (EqualsIgnoringCase(address.substr(0, 7), "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/') return false;  // no host
  // Bytes are compared as unsigned, so those from 0x80 up (UTF-8 letters) pass instead of counting
  // as negative and being refused as blanks.
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F) return false;
  }
  return true;
}

bool ShowWebSite(int type, std::string_view address) {
  std::string target;
  if (type == 0) {
    if (!IsWebAddress(address)) {
      DebugPrintf("ShowWebSite: only http and https addresses are opened; \"%.*s\" is refused.",
                  static_cast<int>(address.size()), address.data());
      return false;
    }
    target = address;
  } else if (type >= kFirstServicePage && type <= kLastServicePage) {
    target = Online().ServiceAddress("site/" + std::to_string(type));
    if (target.empty()) {
      DebugPrintf("ShowWebSite: no server address is set; page %d of the service is not opened.", type);
      return false;
    }
  } else {
    return false;
  }
  return StartProgram({"xdg-open", target});
}

}  // namespace sorvane::online
