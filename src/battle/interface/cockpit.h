// The head-up display of the battle as the interface's operations reach it. The cockpit's own part
// builds it (gauges, drawers, overlays and the log window); until then the implementation holds
// none and the display operations do nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "core/basic_string.h"

namespace sorvane::Interface {

class cockpit_t {
 public:
  virtual ~cockpit_t() = default;
  // A line of the battle log, sorted by its action serial; the line may follow the watched object.
  virtual void log(std::uint64_t serial, const basic_string_t<char>& text, std::weak_ptr<void> watch) = 0;
};

}  // namespace sorvane::Interface
