// The X model a model figure shows, as the figure sees it: its animation sets by name with their
// periods, one playing set with its clock and a cross-fade into the next, the stop-at-end track bit
// and the end callback, the flag byte, the world matrix, the alpha of its meshes and its named
// frames with their combined world matrices. Models come from a loader in a slot (field_model.h),
// which tests fill with a model of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/d3dx9_math.h"

namespace sorvane::puppet {

class figure_model_t {
 public:
  // A frame of the model's tree, opaque to all but the model.
  using frame_t = void;

  // Flag byte bits: shown this frame; being advanced by its figure.
  static constexpr std::uint8_t kVisible = 0x1;
  static constexpr std::uint8_t kAdvancing = 0x2;
  // Track flag: the playing set holds at its end instead of looping.
  static constexpr std::uint32_t kStopAtEnd = 0x10000000;

  virtual ~figure_model_t() = default;

  // The index of the set of an upper-cased name, or -1.
  virtual int find_set(const std::string& upper_name) const = 0;
  // The period of the named set in seconds; negative for an unknown name.
  virtual double period(const std::string& name) const = 0;
  // Starts a set from its beginning, cross-fading over `fade` seconds (at once for 0); false when it
  // cannot.
  virtual bool set_animation(int set, double fade) = 0;
  // The playing set (-1: none), its time inside the set and its period.
  virtual int current_set() const = 0;
  virtual double current_time() const = 0;
  virtual double current_period() const = 0;
  // Advances the animation and poses the frames; the end callback runs at each end of the set.
  virtual void advance(double seconds) = 0;
  virtual std::uint32_t track_flags() const = 0;
  virtual void set_track_flags(std::uint32_t flags) = 0;
  virtual std::uint8_t& flags() = 0;
  virtual void set_world(const D3DXMATRIX& world) = 0;
  // Gives every mesh the alpha (0 to 255) over its loaded vertex colours.
  virtual void set_alpha(int alpha) = 0;
  // The first frame whose name ends with `name`, compared without case (the root, its children, its
  // following siblings, depth first), or null.
  virtual const frame_t* find_frame(const std::string& name) const = 0;
  virtual const D3DXMATRIX& frame_matrix(const frame_t* frame) const = 0;

  // Called at each end of the playing set.
  std::function<void()> on_end;
};

class model_loader_t {
 public:
  virtual ~model_loader_t() = default;
  // Loads the model file of `path` with the figure's load option; null on failure.
  virtual std::unique_ptr<figure_model_t> load(const std::string& path, int option) = 0;
};

}  // namespace sorvane::puppet
