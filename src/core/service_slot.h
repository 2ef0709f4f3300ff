// The one form of a call that goes up the layers: the lower library declares a small interface and
// holds it in a ServiceSlot; the higher library that owns the work puts its object in the slot when
// it starts and takes it out when it stops. Otherwise (a run that starts only some of the game, such
// as a test or a headless tool, or before the part starts and after it stops) the slot holds a null
// object that gives the neutral answer and logs once, through AbsentPartNotice, that the part is not
// in this run, so a missing part is never mistaken for a working one. Calls that go down the layers
// are plain calls.
#pragma once

#include "core/absent_part_notice.h"

template <class Interface, class Null>
class ServiceSlot {
 public:
  ServiceSlot() = default;
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  Interface& operator*() const { return *current_; }
  Interface* operator->() const { return current_; }
  // The part's object (not owned: it outlives its use here), or null for the null object again.
  void Use(Interface* service) { current_ = service ? service : &null_; }
  bool built() const { return current_ != &null_; }
  // The null object itself (its notices tell whether it was used).
  Null& null_object() { return null_; }

 private:
  Null null_;
  Interface* current_ = &null_;
};
