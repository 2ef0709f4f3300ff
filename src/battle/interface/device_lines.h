// Line objects (ID3DXLine, antialiased) of the drawing device for the outlines of the battle's
// screen objects, kept among the device's reset listeners while they live: each line is told when
// the device is lost and when it is restored. A line that cannot be made stays null and is not
// drawn.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/win_types.h"

class ID3DXLine;

namespace sorvane::Interface {

class device_lines_t {
 public:
  // One line per width (device pixels), on the current device; none without a device.
  explicit device_lines_t(std::initializer_list<float> widths);
  device_lines_t(const device_lines_t&) = delete;
  device_lines_t& operator=(const device_lines_t&) = delete;
  ~device_lines_t();

  ID3DXLine* line(std::size_t index) const { return index < lines_.size() ? lines_[index] : nullptr; }
  // Restored: the lines take up the device again; otherwise they let it go.
  void on_device_reset(bool restored);

 private:
  static void reset_listener(int phase, BOOL ok, void* user);

  std::vector<ID3DXLine*> lines_;
};

}  // namespace sorvane::Interface
