// The script scope of a scene core (the battle's own script state on the script host). Opening
// and closing the scope belongs to the script layer, which implements this interface.
#pragma once

namespace sorvane::core {

class has_adv_t {
 public:
  // Ends the scope: end callback, release of bound objects, full garbage collection.
  virtual ~has_adv_t() = default;
  // Starts the first queued script request that the script engine accepts; false when none did.
  virtual bool run_next_queued_script() = 0;
  // Whether a script request waits in the scope's queue (a scope without a queue has none).
  virtual bool has_queued_script() const { return false; }
};

inline bool run_next_queued_script(has_adv_t& scope) { return scope.run_next_queued_script(); }

}  // namespace sorvane::core
