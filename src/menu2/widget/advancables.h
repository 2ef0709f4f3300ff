// Objects that want a time step every frame (cursor animations, grid menus). They add themselves
// when made and leave the list when destroyed; the widget root's Update advances them all.
#pragma once

#include "menu2/widget/base_container.h"

namespace menu2 {

class CAdvancable {
 public:
  virtual void Advance(double dt) = 0;
  virtual ~CAdvancable();
};

// Never reorders: the newest object stays first.
struct no_operate_t {
  bool operator()(const CAdvancable*, const CAdvancable*) const { return false; }
};

class CAdvancables : public CBaseContainer<CAdvancable, no_operate_t> {
 public:
  static CAdvancables& Instance();
  static bool Add(CAdvancable* object) { return Instance().InsertHead(object); }
  static bool Remove(CAdvancable* object) { return Instance().Erase(object); }
  // Advances every object once; objects made or destroyed by an Advance are handled in the same walk.
  static bool AdvanceAll(double dt);
};

}  // namespace menu2
