// The notice of a null object that stands in a service slot while the part that owns the service
// is not in place: in a run that starts only some of the game (a headless tool, a test), or before
// the part starts and after it stops. The null object gives the neutral answer and logs
// "no <part> in this run" once, on its first use.
#pragma once

class AbsentPartNotice {
 public:
  explicit AbsentPartNotice(const char* part) : AbsentPartNotice("no ", part, " in this run") {}
  void Note();
  // Notes the use and gives the neutral answer.
  template <class T>
  T Answer(T neutral) {
    Note();
    return neutral;
  }
  bool noted() const { return noted_; }

 protected:
  // A notice whose line is the part's name between `before` and `after`.
  AbsentPartNotice(const char* before, const char* part, const char* after)
      : before_(before), part_(part), after_(after) {}

 private:
  const char* before_;
  const char* part_;
  const char* after_;
  bool noted_ = false;
};
