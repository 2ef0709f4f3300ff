// One interface's slot of a subsystem's services: the null object until the part that owns the
// interface puts its own object in place.
#pragma once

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
