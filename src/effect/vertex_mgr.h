// CVertexMgr: the batcher of one effect layer. It is itself an effect of that layer, made when the
// layer's first billboard registers and ended by the registry once its last billboard is gone. Each
// frame it ages and updates its billboards (deleting the finished ones) and, in its layer's draw pass,
// draws them through one shared vertex array: consecutive billboards of the same texture, depth test
// and vertex format go into one indexed call of at most 1024 vertices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"

class CVertexMgr final : public CEffect {
 public:
  static constexpr int kLayers = 16;          // layers 0 to 15 have a batcher
  static constexpr UINT kMaxVertices = 1024;  // one batch
  static constexpr UINT kIndexCount = 1536;   // 256 quads

  // Registered at once on the layer (appended on layers 1 and 2, a free slot elsewhere).
  explicit CVertexMgr(int layer);
  // Deletes the billboards it still holds (except those an owner keeps) and empties its table entry.
  ~CVertexMgr() override;

  // Stores the billboard: the most recently freed slot first, else a new one.
  int AddBillboard(CBillboard* billboard);
  // Empties the slot and puts it on the free list.
  void ReleaseSlot(int slot);

  bool Update(double dt) override;
  bool Draw() override;
  // Draws what is pending in the shared array with the batch state.
  void FlushBatch();

  // The billboards held (null for freed slots), by slot.
  const std::vector<CBillboard*>& slots() const { return slots_; }
  std::size_t held() const { return slots_.size() - free_.size(); }

 private:
  // Takes a finished billboard out: its slot freed, deleted unless an owner keeps it.
  void remove(CBillboard* billboard);
  void adopt(const CBillboard& billboard);

  std::vector<int> free_;
  std::vector<CBillboard*> slots_;
  DWORD fvf_ = kScreenVertexFvf;
  UINT stride_ = sizeof(ScreenVertex);
  bool depth_test_ = true;
  D3DTexture* texture_ = nullptr;
};

// A billboard of a layer outside 0..15 is logged once; this forgets that it was (tests).
void reset_layer_notice();

// The batcher of each layer 0..15, or null.
std::array<CVertexMgr*, CVertexMgr::kLayers>& vertex_managers();
