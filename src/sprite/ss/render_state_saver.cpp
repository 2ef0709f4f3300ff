/*
 * Takes a snapshot of the device in the constructor and writes it back in the destructor, so its
 * lifetime is the span in which drawing may change those states. Three constant tables name the
 * states, and each has a member array of optionals running parallel to it: the same index means
 * the same state in both loops. An empty optional marks a value the device did not give and is
 * skipped on restore. Between the two ends, Saved and SetFromSaved let drawing code return to a
 * caller's render state early.
 */
#include "sprite/ss/render_state_saver.h"

#include <algorithm>

namespace articulated {

// A state's position here is its slot in renderStates_. The count must change with the list: a
// list shorter than the count still compiles and fills the rest with zeros, which are not states.
const std::array<D3DRENDERSTATETYPE, RenderStateSaver::kRenderStateCount> RenderStateSaver::kRenderStates = {
    D3DRS_ZWRITEENABLE,
    D3DRS_ZENABLE,
    D3DRS_ZFUNC,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_BLENDOP,
    D3DRS_SRCBLENDALPHA,
    D3DRS_DESTBLENDALPHA,
    D3DRS_BLENDOPALPHA,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHAREF,
    D3DRS_TEXTUREFACTOR,
    D3DRS_CULLMODE,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_STENCILREF,
    D3DRS_STENCILFUNC,
    D3DRS_STENCILPASS,
    D3DRS_STENCILZFAIL,
    D3DRS_STENCILFAIL,
    D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK,
    D3DRS_COLORWRITEENABLE,
};

const std::array<D3DSAMPLERSTATETYPE, RenderStateSaver::kSamplerStateCount> RenderStateSaver::kSamplerStates = {
    D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};

// Stage 0's result argument is not listed, so it is not written back from here; CRenderPreprocess
// reads it into savedResultArg.
const std::array<RenderStateSaver::StageState, RenderStateSaver::kStageStateCount> RenderStateSaver::kStageStates = {{
    {0, D3DTSS_COLORARG1},
    {0, D3DTSS_ALPHAARG1},
    {1, D3DTSS_RESULTARG},
    {1, D3DTSS_COLOROP},
    {1, D3DTSS_COLORARG1},
    {1, D3DTSS_COLORARG2},
    {1, D3DTSS_ALPHAOP},
    {1, D3DTSS_ALPHAARG1},
    {2, D3DTSS_COLOROP},
    {2, D3DTSS_ALPHAOP},
}};

// The Get calls for objects hand out a counted reference, which Adopt takes over, keeping the
// objects alive until they are bound again.
RenderStateSaver::RenderStateSaver(IDirect3DDevice9* device) : device_(device) {
  if (!device_) return;
  IDirect3DBaseTexture9* texture = nullptr;
  if (SUCCEEDED(device_->GetTexture(0, &texture))) {
    texture_ = CountedRef<IDirect3DBaseTexture9>::Adopt(texture);
    // Kept apart from the pointer because a successful read may give null: then null is bound
    // again, whereas a failed read leaves the texture alone.
    textureSaved_ = true;
  }
  IDirect3DIndexBuffer9* indices = nullptr;
  if (SUCCEEDED(device_->GetIndices(&indices))) {
    indices_ = CountedRef<IDirect3DIndexBuffer9>::Adopt(indices);
    indicesSaved_ = true;
  }
  IDirect3DVertexDeclaration9* declaration = nullptr;
  if (SUCCEEDED(device_->GetVertexDeclaration(&declaration)))
    declaration_ = CountedRef<IDirect3DVertexDeclaration9>::Adopt(declaration);
  DWORD value = 0;
  if (SUCCEEDED(device_->GetFVF(&value))) fvf_ = value;
  for (std::size_t i = 0; i < kRenderStateCount; ++i)
    if (SUCCEEDED(device_->GetRenderState(kRenderStates[i], &value))) renderStates_[i] = value;
  for (std::size_t i = 0; i < kSamplerStateCount; ++i)
    if (SUCCEEDED(device_->GetSamplerState(0, kSamplerStates[i], &value))) samplerStates_[i] = value;
  for (std::size_t i = 0; i < kStageStateCount; ++i)
    if (SUCCEEDED(device_->GetTextureStageState(kStageStates[i].stage, kStageStates[i].type, &value)))
      stageStates_[i] = value;
}

RenderStateSaver::~RenderStateSaver() {
  if (!device_) return;
  for (std::size_t i = 0; i < kStageStateCount; ++i)
    if (stageStates_[i]) device_->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, *stageStates_[i]);
  for (std::size_t i = 0; i < kSamplerStateCount; ++i)
    if (samplerStates_[i]) device_->SetSamplerState(0, kSamplerStates[i], *samplerStates_[i]);
  for (std::size_t i = 0; i < kRenderStateCount; ++i)
    if (renderStates_[i]) device_->SetRenderState(kRenderStates[i], *renderStates_[i]);
  // An FVF of 0 means the caller drew with a declaration of its own, so that is bound instead.
  if (fvf_ && *fvf_ != 0) {
    device_->SetFVF(*fvf_);
  } else if (declaration_) {
    // A declaration only when one was in force: the one read back beside an FVF is made from it.
    device_->SetVertexDeclaration(declaration_);
  }
  if (indicesSaved_) device_->SetIndices(indices_);
  if (textureSaved_) device_->SetTexture(0, texture_);
}

// Gives none both for a state outside the table and for one the device did not return; the caller
// cannot tell them apart.
std::optional<DWORD> RenderStateSaver::Saved(D3DRENDERSTATETYPE state) const {
  const auto* found = std::find(kRenderStates.begin(), kRenderStates.end(), state);
  if (found == kRenderStates.end()) return std::nullopt;
  return renderStates_[static_cast<std::size_t>(found - kRenderStates.begin())];
}

// Changes only the device, not the record, so the destructor still writes the recorded value.
void RenderStateSaver::SetFromSaved(D3DRENDERSTATETYPE state, DWORD fallback) const {
  if (device_) device_->SetRenderState(state, Saved(state).value_or(fallback));
}

}  // namespace articulated
