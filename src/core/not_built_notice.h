// The notice of a service whose subsystem is not built yet: its null object gives the neutral answer
// and logs "<part> is not built yet" once, on its first use.
#pragma once

class NotBuiltNotice {
 public:
  explicit NotBuiltNotice(const char* part) : part_(part) {}
  void Note();
  // Notes the use and gives the neutral answer.
  template <class T>
  T Answer(T neutral) {
    Note();
    return neutral;
  }
  bool noted() const { return noted_; }

 private:
  const char* part_;
  bool noted_ = false;
};
