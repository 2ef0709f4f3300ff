// What drawing an articulated figure changes on the device, recorded when a render preprocess scope
// begins and written back when it ends: the stage-0 texture, the index buffer, the vertex
// declaration and FVF, 25 render states, five sampler-0 states and ten texture-stage states. A value
// the device does not return is neither recorded nor restored.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"

namespace articulated {

class RenderStateSaver {
 public:
  explicit RenderStateSaver(IDirect3DDevice9* device);
  ~RenderStateSaver();
  RenderStateSaver(const RenderStateSaver&) = delete;
  RenderStateSaver& operator=(const RenderStateSaver&) = delete;

  // The recorded value of one of the saved render states, or none.
  std::optional<DWORD> Saved(D3DRENDERSTATETYPE state) const;
  // Sets a saved render state to its recorded value, or to `fallback` when it was not recorded.
  void SetFromSaved(D3DRENDERSTATETYPE state, DWORD fallback) const;

  static constexpr std::size_t kRenderStateCount = 25;
  static const std::array<D3DRENDERSTATETYPE, kRenderStateCount> kRenderStates;

 private:
  struct StageState {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
  };
  static constexpr std::size_t kSamplerStateCount = 5;
  static constexpr std::size_t kStageStateCount = 10;
  static const std::array<D3DSAMPLERSTATETYPE, kSamplerStateCount> kSamplerStates;
  static const std::array<StageState, kStageStateCount> kStageStates;

  IDirect3DDevice9* device_;
  CountedRef<IDirect3DBaseTexture9> texture_;
  bool textureSaved_ = false;
  CountedRef<IDirect3DIndexBuffer9> indices_;
  bool indicesSaved_ = false;
  CountedRef<IDirect3DVertexDeclaration9> declaration_;
  std::optional<DWORD> fvf_;
  std::array<std::optional<DWORD>, kRenderStateCount> renderStates_{};
  std::array<std::optional<DWORD>, kSamplerStateCount> samplerStates_{};
  std::array<std::optional<DWORD>, kStageStateCount> stageStates_{};
};

}  // namespace articulated
