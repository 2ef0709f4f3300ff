// Effect commands as battle data fills them: any id, any float (NaN, infinities, huge values) in any
// field, then a few frames updated and every layer drawn on the null device. The dispatcher, the
// toolkit and the batchers must neither crash nor run into undefined behaviour, and the registry
// is empty again after a clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "device/d3d/d3d_application.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Reads the next field of the input; missing bytes read as 0.
class reader_t {
 public:
  reader_t(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class T>
  T next() {
    T value{};
    const std::size_t n = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  D3DXVECTOR3 vector() {
    const float x = next<float>(), y = next<float>(), z = next<float>();
    return D3DXVECTOR3(x, y, z);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

D3DApplication& application() {
  static std::unique_ptr<D3DApplication> app = [] {
    auto made = std::make_unique<D3DApplication>();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    made->CreateDevice(d3d9::MakeNullBackend(), pp);
    made->viewport = D3DVIEWPORT9{0, 0, 64, 64, 0, 1};
    StartEffects();
    return made;
  }();
  return *app;
}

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
  c.ivalue = in.next<std::int32_t>();
  c.value = in.next<std::uint32_t>();
  c.value2 = in.next<std::uint32_t>();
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
