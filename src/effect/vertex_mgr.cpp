#include "effect/vertex_mgr.h"

#include <cstddef>
#include <new>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_registry.h"
#include "effect/state_guards.h"

namespace {

// Shared by every batcher: the vertex array, its pending count and the index list of 256 quads,
// filled by the first batcher (its first entry 0xFFFF until then).
struct shared_batch_t {
  alignas(16) std::byte vertices[CVertexMgr::kMaxVertices * sizeof(ScreenVertex)];
  UINT pending = 0;
  std::uint16_t indices[CVertexMgr::kIndexCount] = {0xFFFF};
};

shared_batch_t& shared_batch() {
  static shared_batch_t batch;
  return batch;
}

void fill_indices() {
  std::uint16_t* index = shared_batch().indices;
  if (index[0] != 0xFFFF) return;
  for (std::uint16_t q = 0; q < CVertexMgr::kIndexCount / 6; ++q) {
    const auto base = static_cast<std::uint16_t>(4 * q);
    const std::uint16_t quad[6] = {base,
                                   static_cast<std::uint16_t>(base + 1),
                                   static_cast<std::uint16_t>(base + 2),
                                   static_cast<std::uint16_t>(base + 2),
                                   static_cast<std::uint16_t>(base + 1),
                                   static_cast<std::uint16_t>(base + 3)};
    for (int i = 0; i < 6; ++i) index[6 * q + i] = quad[i];
  }
}

// The billboards lie wherever the particle pool found their blocks, so a walk over the slots would
// wait on memory at each one: the billboard a few slots ahead is fetched while this one runs. An
// update reads the whole billboard, its tracks at the end; a draw the first lines (what the batcher
// reads, the current and the base values) and the lines after the base class, where the world quads
// and triangles keep their own. Always inlined: GCC takes a function that only fetches for one
// without effects and drops its calls.
constexpr std::size_t kFetchAhead = 4;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kBaseLines = (sizeof(CBillboard) + kCacheLine - 1) / kCacheLine;

[[gnu::always_inline]] inline void fetch_ahead(const std::vector<CBillboard*>& slots, std::size_t i, bool for_update) {
  if (i + kFetchAhead < slots.size()) {
    const auto* ahead = reinterpret_cast<const char*>(slots[i + kFetchAhead]);
    if (ahead) {
      const std::size_t first_lines = for_update ? kBaseLines : 3;
      for (std::size_t line = 0; line < first_lines; ++line) __builtin_prefetch(ahead + kCacheLine * line);
      __builtin_prefetch(ahead + sizeof(CBillboard));
      __builtin_prefetch(ahead + sizeof(CBillboard) + kCacheLine);
    }
  }
}

}  // namespace

std::array<CVertexMgr*, CVertexMgr::kLayers>& vertex_managers() {
  static std::array<CVertexMgr*, CVertexMgr::kLayers> table{};
  return table;
}

CVertexMgr::CVertexMgr(int layer_number) : CEffect(layer_number, 0.0, 5) {
  update_mask = 0xFFFFFFFFu;
  draw_mask = 0xFFFFFFFFu;
  fill_indices();
}

CVertexMgr::~CVertexMgr() {
  for (CBillboard*& b : slots_) {
    if (!b) continue;
    CBillboard* billboard = b;
    b = nullptr;
    billboard->flags &= ~CBillboard::kRegistered;
    if (!(billboard->flags & CBillboard::kOwnerKept)) delete billboard;
  }
  if (layer >= 0 && layer < kLayers && vertex_managers()[static_cast<std::size_t>(layer)] == this)
    vertex_managers()[static_cast<std::size_t>(layer)] = nullptr;
}

int CVertexMgr::AddBillboard(CBillboard* billboard) {
  if (!free_.empty()) {
    const int slot = free_.back();
    free_.pop_back();
    slots_[static_cast<std::size_t>(slot)] = billboard;
    return slot;
  }
  slots_.push_back(billboard);
  return static_cast<int>(slots_.size()) - 1;
}

void CVertexMgr::ReleaseSlot(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return;
  slots_[static_cast<std::size_t>(slot)] = nullptr;
  free_.push_back(slot);
}

void CVertexMgr::remove(CBillboard* billboard) {
  billboard->flags &= ~CBillboard::kRegistered;
  ReleaseSlot(billboard->slot);
  if (billboard->flags & CBillboard::kOwnerKept)
    billboard->flags |= CBillboard::kUpdated;
  else
    delete billboard;
}

bool CVertexMgr::Update(double dt) {
  const std::uint32_t run_mask = sorvane::effect::registry().run_mask;
  // By index: a billboard's update may register others (after-images).
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    fetch_ahead(slots_, i, true);
    CBillboard* b = slots_[i];
    if (!b) continue;
    double step = b->time_scale * dt;
    if (b->age < 0.0) {
      b->age += step;
      if (b->age < 0.0) continue;
    }
    if (!(b->flags & CBillboard::kUpdated) || (b->update_mask & run_mask) == 0) step = 0.0;
    b->age += step;
    if (b->Update(step))
      b->flags |= CBillboard::kUpdated;
    else
      remove(b);
  }
  return held() > 0;
}

void CVertexMgr::adopt(const CBillboard& billboard) {
  texture_ = billboard.texture;
  depth_test_ = billboard.depth_test;
  fvf_ = billboard.GetFVF();
  stride_ = billboard.GetStride();
}

void CVertexMgr::FlushBatch() {
  shared_batch_t& batch = shared_batch();
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  if (device && batch.pending > 0) {
    device->SetFVF(fvf_);
    D3D_SetTexture(0, texture_ ? texture_->texture.get() : nullptr);
    device->SetRenderState(D3DRS_ZENABLE, depth_test_ ? TRUE : FALSE);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, batch.pending, batch.pending / 2, batch.indices,
                                   D3DFMT_INDEX16, batch.vertices, stride_);
  }
  batch.pending = 0;
}

bool CVertexMgr::Draw() {
  if (held() == 0) return false;
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  if (!device) return true;
  const std::uint32_t mask = sorvane::effect::registry().draw_mask;

  D3DSamplerStateGuard address_u, address_v;
  D3DRenderStateGuard depth, lighting;
  address_u.Set(D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  address_v.Set(D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  depth.Set(D3DRS_ZENABLE, FALSE);
  lighting.Set(D3DRS_LIGHTING, FALSE);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  app->world = identity;

  shared_batch_t& batch = shared_batch();
  batch.pending = 0;
  std::size_t i = 0;
  for (; i < slots_.size(); ++i)
    if (slots_[i] && (slots_[i]->draw_mask & mask)) break;
  if (i < slots_.size()) adopt(*slots_[i]);
  // By index: a first update here may register after-images.
  for (; i < slots_.size(); ++i) {
    fetch_ahead(slots_, i, false);
    CBillboard* b = slots_[i];
    if (!b || b->age < 0.0 || (b->draw_mask & mask) == 0) continue;
    if (!(b->flags & CBillboard::kUpdated)) {
      if (!b->Update(0.0)) {
        remove(b);
        continue;
      }
      b->flags |= CBillboard::kUpdated;
    }
    if (b->texture != texture_ || b->depth_test != depth_test_ || b->GetFVF() != fvf_ ||
        batch.pending >= kMaxVertices) {
      if (batch.pending > 0) FlushBatch();
      adopt(*b);
    }
    batch.pending +=
        static_cast<UINT>(b->WriteVertices(batch.vertices + static_cast<std::size_t>(stride_) * batch.pending));
  }
  FlushBatch();

  lighting.Restore();
  depth.Restore();
  address_v.Restore();
  address_u.Restore();
  return held() > 0;
}

namespace {
bool& layer_noticed() {
  static bool noticed = false;
  return noticed;
}
}  // namespace

void reset_layer_notice() { layer_noticed() = false; }

CBillboard* RegisterBillboard(CBillboard* billboard) {
  if (!billboard) return nullptr;
  if (billboard->flags & CBillboard::kRegistered) return billboard;
  const int layer = billboard->layer;
  if (layer < 0 || layer >= CVertexMgr::kLayers) {
    // The batcher table has layers 0 to 15 only.
    if (!layer_noticed()) ErrorPrintf("RegisterBillboard: no batcher for layer %d; the billboard is dropped", layer);
    layer_noticed() = true;
    delete billboard;
    return nullptr;
  }
  CVertexMgr*& manager = vertex_managers()[static_cast<std::size_t>(layer)];
  if (!manager) {
    auto* made = new (std::nothrow) CVertexMgr(layer);
    if (!made || !(made->flags & CEffect::kRegistered)) {
      delete made;
      delete billboard;
      return nullptr;
    }
    manager = made;
  }
  billboard->slot = manager->AddBillboard(billboard);
  billboard->flags |= CBillboard::kRegistered;
  return billboard;
}
