// Hands the device input state to the game's input layer (`sorvane::input`): its key bytes, pad
// buttons and the input owner's flags.
#pragma once

#include "core/input.h"
#include "device/input/di_application.h"

class DIInputSource final : public sorvane::input::source_t {
 public:
  explicit DIInputSource(const DIApplication& input) : input_(input) {}

  const std::uint8_t* keys() const override { return input_.keyState; }
  bool pad_button_down(int button) const override { return input_.PadButtonDown(button); }
  bool has_owner() const override { return input_.inputOwner != nullptr; }
  std::uint32_t owner_flags() const override { return input_.inputOwner ? input_.inputOwner->InputFlags() : 0; }

 private:
  const DIApplication& input_;
};

// Installs a source over `DIApplication::Instance()` into the input layer (once, at start).
void InstallDIInputSource();
