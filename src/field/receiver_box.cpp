/*
 * Grows the caller's box by walking the model's frames with a callback that receives the box
 * through the untyped context pointer; a null model leaves the box unchanged.
 */
#include "field/receiver_box.h"

#include "field/field_material.h"
#include "field/model.h"

namespace {

bool OpaqueCategory(std::int32_t category) {
  return category == kBlendCopy || category == kBlendCopyA || category == kBlendCopyM || category == kBlendMask ||
         category == kBlendAnti;
}

int WidenWithSubset(CModel*, D3DXFRAME*, D3DMesh* container, SModelSubset* subset, void* context) {
  if (!subset) return 1;
  if (!(subset->flags & material_flag::kReceiver) || !OpaqueCategory(subset->category) || !container->Mesh()) return 1;
  D3DXVECTOR3 lo, hi;
  if (!SubsetBox(container->Mesh(), *subset, &lo, &hi)) return 1;
  // The cast relies on SumReceiverBox passing a ShadowBox as the context.
  auto* box = static_cast<ShadowBox*>(context);
  box->Widen(lo);
  box->Widen(hi);
  return 1;
}

}  // namespace

void SumReceiverBox(CModel* model, ShadowBox* box) {
  if (model) model->EnumFrames(WidenWithSubset, box);
}
