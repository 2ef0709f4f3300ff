/*
 * Logs what the catalogue doubles are called with. Each arg overload flattens one parameter into
 * numbers or text, record joins them in order under the id being dispatched and appends the call,
 * and the shared static effect goes back as the answer. The list is not emptied here, so calls
 * pile up until a reader clears it.
 */
#include "effect_dispatch/recorded_calls.h"

#include "effect/effect_dispatcher.h"

namespace recorded {

namespace {

class answer_effect_t final : public CEffect {
 public:
  answer_effect_t() : CEffect(16, 0.0, 0) {}
  bool Update(double) override { return true; }
};

}  // namespace

arg_t arg(const D3DXVECTOR3& v) { return {{v.x, v.y, v.z}, {}}; }
arg_t arg(float f) { return {{f}, {}}; }
arg_t arg(double d) { return {{d}, {}}; }
// The cast is required: int to double inside braces is a narrowing conversion, which float to
// double is not.
arg_t arg(int n) { return {{static_cast<double>(n)}, {}}; }
arg_t arg(std::uint32_t w) { return {{static_cast<double>(w)}, {}}; }
arg_t arg(bool b) { return {{b ? 1.0 : 0.0}, {}}; }
arg_t arg(const char* text) { return {{}, text}; }
arg_t arg(const EffectCommand& command) { return {{static_cast<double>(command.id)}, {}}; }

std::vector<call_t>& calls() {
  static std::vector<call_t> list;
  return list;
}

CEffect* answer() {
  static answer_effect_t effect;
  return &effect;
}

CEffect* record(const char* name, std::initializer_list<arg_t> args) {
  call_t call;
  call.id = sorvane::effect::dispatching_id();
  call.name = name;
  for (const arg_t& a : args) {
    call.args.insert(call.args.end(), a.values.begin(), a.values.end());
    // Empty text is skipped so that a number after a text argument does not wipe it; of two texts
    // the later one stays.
    if (!a.text.empty()) call.text = a.text;
  }
  calls().push_back(std::move(call));
  return answer();
}

}  // namespace recorded
