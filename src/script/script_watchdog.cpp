#include "script/script_watchdog.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/log.h"
#include "core/stop_request.h"

namespace sorvane::script {

namespace {

// Lua instructions between two looks at the clock: often enough to end a loop within a fraction
// of a second, rarely enough to cost nothing measurable.
constexpr int kInstructionsPerCheck = 10000;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Watchdog {
  std::atomic<double> limit{0.0};
  std::function<double()> now = SteadySeconds;
  int depth = 0;          // protected calls under way, nested ones included
  bool in_frame = false;  // frames are running: the time is the frame's
  double frame_started = 0.0;
  double started = 0.0;  // when the time of the running call began, on `now`
  // The same moment on the steady clock while a call runs (0 while none does), for the guard.
  std::atomic<double> busy_since{0.0};
  double frame_started_steady = 0.0;
};

Watchdog& State() {
  static Watchdog watchdog;
  return watchdog;
}

// The script's name as it was loaded (a script file's path), without Lua's '=' or '@' mark. A chunk
// named by its own code (loadstring without a name) is shown as Lua shortens it.
std::string ChunkName(const lua_Debug& ar) {
  std::string_view source = ar.source ? ar.source : "";
  if (!source.empty() && (source.front() == '=' || source.front() == '@')) source.remove_prefix(1);
  if (source.empty() || source.size() > 512 || source.find('\n') != std::string_view::npos) return ar.short_src;
  return std::string(source);
}

bool Expired(Watchdog& w) {
  const double limit = w.limit.load(std::memory_order_relaxed);
  return StopRequested() || (w.depth > 0 && limit > 0.0 && w.now() - w.started > limit);
}

// Once the call is to end, the hook ends the script at every instruction of the thread until the
// outermost call has returned, so that a script catching the error with pcall cannot loop on. The
// first look after that puts the thread back to its usual interval.
void CountHook(lua_State* L, lua_Debug* ar) {
  Watchdog& w = State();
  if (!Expired(w)) {
    if (lua_gethookcount(L) != kInstructionsPerCheck) WatchScriptState(L);
    return;
  }
  lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
  lua_getinfo(L, "Sl", ar);
  {
    // Gone before lua_error, which leaves this frame by longjmp.
    const std::string where = ChunkName(*ar);
    if (StopRequested()) {
      lua_pushfstring(L, "%s:%d: script call ended: the program is stopping", where.c_str(), ar->currentline);
    } else {
      lua_pushfstring(L,
                      "%s:%d: script call ended: it ran for more than %f s without "
                      "returning to the frame",
                      where.c_str(), ar->currentline, static_cast<lua_Number>(w.limit.load()));
    }
  }
  lua_error(L);
}

// The guard thread and what it watches.
struct Guard {
  std::mutex mutex;
  std::condition_variable wake;
  bool running = false;
  std::thread thread;
};

Guard& GuardState() {
  static Guard guard;
  return guard;
}

// How often the guard looks.
constexpr auto kGuardInterval = std::chrono::milliseconds(100);

[[noreturn]] void EndProcess(const char* why) {
  DebugPrintf("%s: the program is ended.", why);
  ::_exit(1);
}

void GuardLoop(double grace) {
  Guard& g = GuardState();
  Watchdog& w = State();
  double stop_seen = 0.0;
  std::unique_lock<std::mutex> lock(g.mutex);
  while (g.running) {
    g.wake.wait_for(lock, kGuardInterval);
    if (!g.running) break;
    const double now = SteadySeconds();
    if (StopRequested()) {
      if (stop_seen == 0.0) stop_seen = now;
      if (now - stop_seen > grace) EndProcess("The stop request went unanswered");
    }
    const double since = w.busy_since.load(std::memory_order_relaxed);
    const double limit = w.limit.load(std::memory_order_relaxed);
    if (since > 0.0 && limit > 0.0 && now - since > limit + grace)
      EndProcess("A script call went on past its time limit without answering");
  }
}

}  // namespace

void SetScriptTimeLimit(double seconds) { State().limit = seconds; }

void SetScriptClock(std::function<double()> now) {
  State().now = now ? std::move(now) : std::function<double()>(SteadySeconds);
}

void StartScriptFrame() {
  Watchdog& w = State();
  w.in_frame = true;
  w.frame_started = w.now();
  w.frame_started_steady = SteadySeconds();
}

void EndScriptFrames() { State().in_frame = false; }

void RestartScriptTime() {
  Watchdog& w = State();
  const double now = w.now(), steady = SteadySeconds();
  w.frame_started = now;
  w.frame_started_steady = steady;
  if (w.depth > 0) {
    w.started = now;
    w.busy_since = steady;
  }
}

bool ScriptCallRunning() { return State().depth > 0; }

void WatchScriptState(lua_State* L) { lua_sethook(L, CountHook, LUA_MASKCOUNT, kInstructionsPerCheck); }

WatchedCall::WatchedCall() {
  Watchdog& w = State();
  if (w.depth++ != 0) return;
  if (w.in_frame) {
    w.started = w.frame_started;
    w.busy_since = w.frame_started_steady;
  } else {
    w.started = w.now();
    w.busy_since = SteadySeconds();
  }
}

WatchedCall::~WatchedCall() {
  Watchdog& w = State();
  if (--w.depth == 0) w.busy_since = 0.0;
}

void StartScriptGuard(double grace) {
  StopScriptGuard();
  Guard& g = GuardState();
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    g.running = true;
  }
  g.thread = std::thread(GuardLoop, grace);
}

void StopScriptGuard() {
  Guard& g = GuardState();
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    g.running = false;
  }
  g.wake.notify_all();
  if (g.thread.joinable()) g.thread.join();
}

}  // namespace sorvane::script
