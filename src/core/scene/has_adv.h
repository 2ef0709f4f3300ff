// The script scope of a scene core (the battle's own script state on the script host). Opening
// and closing the scope belongs to the script layer, which implements this interface; the queue of
// script requests is the scope's own, made when the first request is posted.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace sorvane::core {

// A request to run a label of a script: the script (empty: the scope's own), the label and a
// function called just before the label starts (the battle's presentation sets up what the label
// reads there).
struct script_request_t {
  std::string script;
  std::string label;
  std::function<void()> start;
};

class has_adv_t {
 public:
  has_adv_t() = default;
  has_adv_t(const has_adv_t&) = delete;
  has_adv_t& operator=(const has_adv_t&) = delete;
  // Ends the scope: release of bound objects, full garbage collection.
  virtual ~has_adv_t() = default;
  // Starts the first queued script request that the script engine accepts; false when none did.
  virtual bool run_next_queued_script() = 0;
  // Whether a script request waits in the scope's queue.
  virtual bool has_queued_script() const { return requests_ && !requests_->empty(); }
  // The queue of script requests, in the order they are to run; made on first use. A scope that
  // hands its work to another one hands over its queue too, so that there is one queue only.
  virtual std::deque<script_request_t>& script_requests() {
    if (!requests_) requests_ = std::make_unique<std::deque<script_request_t>>();
    return *requests_;
  }

 private:
  std::unique_ptr<std::deque<script_request_t>> requests_;
};

inline bool run_next_queued_script(has_adv_t& scope) { return scope.run_next_queued_script(); }

}  // namespace sorvane::core
