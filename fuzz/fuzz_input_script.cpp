// The input file of an automated run: parsed, then fed frame by frame to sinks that discard it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto script = InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!script) return 0;
  for (long frame = 1; frame <= 64 && !script->Finished(); ++frame)
    script->Feed(
        frame, frame / 30.0, [](const sorvane::platform::InputEvent&) {}, [](UINT, WPARAM, LPARAM) {});
  return 0;
}
