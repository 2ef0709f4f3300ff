// Objects advanced every frame.
#include "menu2/widget/advancables.h"

namespace menu2 {

CAdvancable::~CAdvancable() { CAdvancables::Remove(this); }

CAdvancables& CAdvancables::Instance() {
  static CAdvancables* list = new CAdvancables();  // outlives every advanced object, static ones too
  return *list;
}

bool CAdvancables::AdvanceAll(double dt) {
  Instance().Walk([dt](CAdvancable* a) {
    a->Advance(dt);
    return true;
  });
  return false;
}

}  // namespace menu2
