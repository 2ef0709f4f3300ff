// Roots of the engine's class tree: a class with only a virtual destructor, and a base that forbids
// copying.
#pragma once

class CVirtual {
 public:
  CVirtual() = default;
  CVirtual(const CVirtual&) = default;
  CVirtual& operator=(const CVirtual&) = default;
  virtual ~CVirtual() = default;
};

class CNonCopyable {
 public:
  CNonCopyable(const CNonCopyable&) = delete;
  CNonCopyable& operator=(const CNonCopyable&) = delete;

 protected:
  CNonCopyable() = default;
  ~CNonCopyable() = default;
};
