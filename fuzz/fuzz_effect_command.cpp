// Effect commands as battle data fills them: any id, any float (NaN, infinities, huge values) in any
// field, then a few frames updated and every layer drawn on the null device. The dispatcher, the
// toolkit and the batchers must neither crash nor run into undefined behaviour, and the registry
// is empty again after a clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"

#include "fuzz_effect_env.h"

namespace {

using fuzz_effect::application;
using fuzz_effect::reader_t;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  reader_t in(data, size);
  EffectCommand c;
  c.id = in.next<std::int32_t>();
  c.start_time = in.next<double>();
  c.position = in.vector();
  c.target = in.vector();
  c.direction = in.vector();
  c.scale = in.next<float>();
  c.kind = in.next<std::int32_t>();
  c.number = in.next<std::uint32_t>();
  c.flag = in.next<std::uint32_t>();
  CEffect* kept = CreateEffectFromCommand(c);
  if (kept && !(kept->flags & CEffect::kRegistered)) delete kept;
  for (int frame = 0; frame < 4; ++frame) {
    UpdateAllEffects(frame == 0 ? 0.0 : 0.05 + 0.1 * (in.next<std::uint8_t>() / 255.0));
    for (int layer = 0; layer < 16; ++layer) DrawEffectLayer(layer, 0xFFFFFFFFu);
  }
  ClearAllEffects();
  if (!sorvane::effect::registry().table.empty()) std::abort();
  return 0;
}
