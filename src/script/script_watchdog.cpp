#include "script/script_watchdog.h"

#include <chrono>
#include <string>
#include <string_view>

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
  double limit = 0.0;
  std::function<double()> now = SteadySeconds;
  int depth = 0;         // protected calls under way, nested ones included
  double started = 0.0;  // when the outermost one began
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

bool Expired(Watchdog& w) { return StopRequested() || (w.depth > 0 && w.limit > 0.0 && w.now() - w.started > w.limit); }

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
                      where.c_str(), ar->currentline, static_cast<lua_Number>(w.limit));
    }
  }
  lua_error(L);
}

}  // namespace

void SetScriptTimeLimit(double seconds) { State().limit = seconds; }

void SetScriptClock(std::function<double()> now) {
  State().now = now ? std::move(now) : std::function<double()>(SteadySeconds);
}

void WatchScriptState(lua_State* L) { lua_sethook(L, CountHook, LUA_MASKCOUNT, kInstructionsPerCheck); }

WatchedCall::WatchedCall() {
  Watchdog& w = State();
  if (w.depth++ == 0) w.started = w.now();
}

WatchedCall::~WatchedCall() { --State().depth; }

}  // namespace sorvane::script
