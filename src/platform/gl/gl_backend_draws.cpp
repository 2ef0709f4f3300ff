/*
 * Gathers successive draws from user memory into one batch and decides when that batch must go
 * out; other draws are submitted at once, after whatever is held. Draw merges the dirty bits left
 * by earlier flushes, tries to let a changed stage 0 texture join the batch, and otherwise flushes
 * when the new draw doesn't match it. Only then is new state applied, because held draws must
 * reach GL under the state they were recorded with. StateChanging keeps the same order for changes
 * made between draws. The batch's vertices, indices, per-vertex units and texture list grow
 * together and are cleared together in Flush.
 */
#include "platform/gl/gl_backend_impl.h"

#include <algorithm>

#include "platform/gl/gl_translate.h"
#include "platform/gl/primitive_indices.h"

namespace gl {

// The comparison is for equality, so textures changed along with another group still flush. With
// nothing held, Flush only clears the deferral flag.
void GlBackend::StateChanging(std::uint32_t groups) {
  // A change of textures alone may be carried inside a batch of draws from user memory: the next
  // draw decides (CarryTextureChange); anything else sends the held draws now.
  if (groups == d3d9::kDirtyTextures && !batch_indices_.empty()) {
    texture_change_deferred_ = true;
    return;
  }
  Flush();
}

// Sends the held draws as one GL draw, or does nothing more than drop the deferral when none are
// held. A batch with several textures binds them and sets up the unit attribute before Submit, and
// undoes its own setup afterwards so that the next draw samples stage 0 normally.
void GlBackend::Flush() {
  texture_change_deferred_ = false;
  if (batch_indices_.empty()) return;
  if (unit_batch_) {
    for (std::size_t k = 0; k < batch_units_.size(); ++k) {
      f_.ActiveTexture(GL_TEXTURE0 + kBatchFirstUnit + static_cast<GLenum>(k));
      f_.BindTexture(GL_TEXTURE_2D, batch_units_[k]);
    }
    block_.unit_batch = static_cast<std::int32_t>(batch_units_.size());  // the textures it samples
    // There is one float per held vertex, in the same order as batch_vertices_. Write returns
    // where they landed in the buffer; the attribute call takes that byte offset in the form of a
    // pointer.
    const std::size_t at =
        unit_stream_.Write(f_, batch_vertex_units_.data(), batch_vertex_units_.size() * sizeof(float));
    f_.EnableVertexAttribArray(kAttrUnit);
    f_.VertexAttribPointer(kAttrUnit, 1, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(at));
  }
  Submit(batch_mode_, batch_layout_, batch_stride_, batch_vertices_.data(), batch_vertices_.size(),
         batch_indices_.data(), batch_indices_.size());
  if (unit_batch_) {
    // Reset only after Submit, which has to see the texture count in the block.
    block_.unit_batch = 0;
    f_.DisableVertexAttribArray(kAttrUnit);
    f_.VertexAttrib4f(kAttrUnit, 0, 0, 0, 1);
    // GL's stage 0 binding still holds the batch's first texture: bind the current one again.
    pending_dirty_ |= d3d9::kDirtyTextures;
    unit_batch_ = false;
  }
  batch_vertices_.clear();
  batch_indices_.clear();
  batch_vertex_units_.clear();
  batch_units_.clear();
}

// Decides whether a draw that differs from the batch only in stage 0's texture can join it, and if
// so sets current_unit_ to that texture's slot. On false, the dirty texture bit is still set, so
// Draw flushes the batch and starts afresh.
bool GlBackend::CarryTextureChange(const DeviceState& s, const DrawCall& call, GLenum mode) {
  if (!texture_change_deferred_ || s.dirty != d3d9::kDirtyTextures || !call.from_user_memory ||
      !(call.layout == batch_layout_) || call.stride != batch_stride_ || mode != batch_mode_ ||
      batch_vertices_.size() > (1u << 20) || !batch_first_texture_)
    return false;
  // Only stage 0 may sample, only its texture may have changed, and it must be a 2D texture.
  if (s.stage[1][D3DTSS_COLOROP] != D3DTOP_DISABLE || s.effect_program != kEffectProgramNone) return false;
  // The other stages' textures are compared by pointer with those noted when the batch began,
  // since a joined draw doesn't get its own bindings applied.
  for (int i = 1; i < kShaderStages; ++i)
    if (batch_other_textures_[i - 1] != s.textures[i]) return false;
  const IDirect3DBaseTexture9* t = s.textures[0];
  if (!t || !t->backend_handle || t->GetType() != D3DRTYPE_TEXTURE) return false;
  // The first carried change turns a plain batch into one with units. Vertices already held belong
  // to the first texture, so they are given unit 0: 96 bytes at stride 24 are four vertices and
  // get four zeros.
  if (!unit_batch_) {
    unit_batch_ = true;
    batch_units_.assign(1, batch_first_texture_);
    batch_vertex_units_.assign(batch_vertices_.size() / batch_stride_, 0.0f);
  }
  // A texture seen before keeps its slot, so draws with A, B, A use units 0, 1, 0. A ninth
  // distinct texture doesn't fit and ends the batch.
  auto it = std::find(batch_units_.begin(), batch_units_.end(), t->backend_handle);
  if (it == batch_units_.end()) {
    if (batch_units_.size() >= static_cast<std::size_t>(kBatchUnits)) return false;
    batch_units_.push_back(t->backend_handle);
    it = batch_units_.end() - 1;
  }
  current_unit_ = static_cast<float>(it - batch_units_.begin());
  return true;
}

HRESULT GlBackend::Draw(DeviceState& state, const DrawCall& call) {
  ++stats_.draws;
  stats_.primitives += call.primitive_count;
  // Merged before the carry test, so that state still owed to GL from an earlier flush counts as a
  // change too.
  state.dirty |= pending_dirty_;
  pending_dirty_ = 0;
  const GLenum mode = PrimitiveModeOf(call.type);
  if (!batch_indices_.empty() && CarryTextureChange(state, call, mode)) {
    // The held draws and this one go out together; GL's bindings stay as the batch began.
    state.dirty = 0;
    texture_change_deferred_ = false;
  } else if (!batch_indices_.empty() &&
             (state.dirty != 0 || !(call.layout == batch_layout_) || call.stride != batch_stride_ ||
              mode != batch_mode_ || !call.from_user_memory || batch_vertices_.size() > (1u << 20))) {
    // Must come before ApplyState, or the held draws would be drawn with the new state. Flushing a
    // batch with several textures adds a texture bit to pending_dirty_, so it is collected again
    // here and applied for this very draw. The size limit is tested before appending, so a batch
    // can pass 1,048,576 bytes by the draw that crosses it.
    Flush();
    state.dirty |= pending_dirty_;
    pending_dirty_ = 0;
  }
  texture_change_deferred_ = false;
  if (state.dirty) ApplyState(state, call.layout);
  // A draw that DrawKept turns down falls through and is streamed below.
  if (call.vertex_buffer && !call.from_user_memory && DrawKept(call, mode)) return D3D_OK;

  // Only the vertices from the lowest to the highest one addressed are copied. For 10 to 13 at
  // stride 24 that is 96 bytes, starting at byte 240.
  const VertexRange range = AddressedVertices(call);
  if (range.empty) return D3D_OK;
  const std::uint32_t lo = range.first, hi = range.last;
  const std::size_t bytes = static_cast<std::size_t>(hi - lo + 1) * call.stride;
  const std::uint8_t* first = call.vertices + static_cast<std::size_t>(lo) * call.stride;

  if (call.from_user_memory) {
    if (batch_indices_.empty()) {
      // A new batch: remember what stage 0..3 held, for carrying texture changes later.
      batch_first_texture_ =
          state.textures[0] && state.textures[0]->GetType() == D3DRTYPE_TEXTURE ? state.textures[0]->backend_handle : 0;
      for (int i = 1; i < kShaderStages; ++i) batch_other_textures_[i - 1] = state.textures[i];
      current_unit_ = 0.0f;
    }
    // The number of vertices already held, which is the position the first copied vertex takes in
    // the batch.
    const std::uint32_t base = static_cast<std::uint32_t>(batch_vertices_.size() / call.stride);
    if (unit_batch_) batch_vertex_units_.insert(batch_vertex_units_.end(), hi - lo + 1, current_unit_);
    batch_layout_ = call.layout;
    batch_stride_ = call.stride;
    batch_mode_ = mode;
    batch_vertices_.insert(batch_vertices_.end(), first, first + bytes);
    // Moves indices from the caller's numbering to the batch's: with base 4 and lo 10, index 12
    // becomes 6. When lo exceeds base the unsigned difference wraps, and adding it to an index
    // wraps back to the right value.
    AppendListIndices(call, base - lo, batch_indices_);
    return D3D_OK;
  }
  scratch_indices_.clear();
  AppendListIndices(call, 0u - lo, scratch_indices_);
  // The batch is empty by now, because a draw not from user memory has flushed it above, so draws
  // keep their order. The indices were rebased so that vertex lo is 0, matching `first`.
  Submit(mode, call.layout, call.stride, first, bytes, scratch_indices_.data(), scratch_indices_.size());
  return D3D_OK;
}

}  // namespace gl
