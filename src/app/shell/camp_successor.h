// A camp asked for while the running camp steps. Opening it at once would end the running camp
// inside its own step, so the "Camp" process keeps the request until the step has returned and then
// hands it to the camp library, which sits above this one and opens it.
#pragma once

#include <memory>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

namespace sorvane::process {

// What the camp library asked for; only the camp library reads what it holds.
class camp_request_t {
 public:
  camp_request_t() = default;
  camp_request_t(const camp_request_t&) = delete;
  camp_request_t& operator=(const camp_request_t&) = delete;
  virtual ~camp_request_t() = default;
};

// The camp library's side: opens the camp it asked for inside the running camp's step.
class camp_successor_t {
 public:
  virtual ~camp_successor_t() = default;
  virtual void open(std::unique_ptr<camp_request_t> request) = 0;
};

class null_camp_successor_t final : public camp_successor_t {
 public:
  void open(std::unique_ptr<camp_request_t>) override { notice_.Note(); }

 private:
  AbsentPartNotice notice_{"camp opener"};
};

ServiceSlot<camp_successor_t, null_camp_successor_t>& CampSuccessorSlot();

}  // namespace sorvane::process
