// One timed action of a scenario layer (move, fade, scale, turn, shake, scroll, blend or mosaic,
// pattern or motion, loop, priority, sound, colour, removal), its clock with the ease curve, and
// the two process-wide values around actions: the pending list that the effect command fills before
// handing it to one layer, and the accumulated time of made actions that a replay catches up on.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Action types.
enum LayerActionType : std::int32_t {
  kActionPivot = 1,
  kActionMoveTo = 2,
  kActionMoveBy = 3,
  kActionAlpha = 4,
  kActionScale = 5,
  kActionRotate = 6,
  kActionShake = 8,
  kActionBlend = 9,
  kActionRemove = 10,
  kActionPattern = 11,
  kActionLoop = 12,
  kActionPriority = 13,
  kActionScroll = 14,
  kActionSound = 15,
  kActionColor = 16,
};

struct LayerAction {
  static constexpr std::uint32_t kActive = 0x1;
  static constexpr std::uint32_t kBlocking = 0x2;

  std::uint32_t flags = 0;
  std::int32_t type = 0;
  std::uint32_t value1 = 0, value2 = 0;  // float, integer or packed ARGB by type
  double duration = 0.0;                 // seconds; 0 = immediate
  std::int32_t ease = 0;
  std::string text;  // the sound name, the pattern or motion name
  std::uint32_t start1 = 0, start2 = 0;
  std::uint32_t started = 0;
  double elapsed = 0.0;

  bool active() const { return (flags & kActive) != 0; }
  bool blocking() const { return (flags & kBlocking) != 0; }
  float f1() const { return std::bit_cast<float>(value1); }
  float f2() const { return std::bit_cast<float>(value2); }
  std::int32_t i1() const { return static_cast<std::int32_t>(value1); }
  std::int32_t i2() const { return static_cast<std::int32_t>(value2); }
  float s1() const { return std::bit_cast<float>(start1); }
  float s2() const { return std::bit_cast<float>(start2); }
  void SetStart(float a, float b) {
    start1 = std::bit_cast<std::uint32_t>(a);
    start2 = std::bit_cast<std::uint32_t>(b);
  }
};

using LayerActionList = std::vector<LayerAction>;

// The eased progress of t in [0, 1]: t itself for ease 0, else a curve from 0 to 1 bent one way for a
// positive ease and the other way for a negative one.
double EaseProgress(double t, std::int32_t ease);

// One step of an action's clock by dt; the progress p from 0 to 1. `skipping` finishes the action at
// once. `capture` says whether the start values are to be taken now.
struct ActionClock {
  double p = 0.0;
  bool capture = false;
};
ActionClock StepActionClock(LayerAction& a, double dt, bool skipping);

// Fills a record: text emptied, active, the type, values, ease and duration; a positive duration
// blocks the later actions, a negative one gives a non-blocking action of |duration|. The record is
// rewound and its duration added to AccumulatedActionTime().
LayerAction& MakeLayerAction(std::int32_t type, std::int32_t ease, double duration, LayerAction& record,
                             std::uint32_t value1, std::uint32_t value2);
LayerAction& MakeSimpleLayerAction(std::int32_t type, std::uint32_t value1, double duration, LayerAction& record);

// Bits of a float for the value fields.
inline std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The records the effect command collects before handing them to one layer.
LayerActionList& PendingLayerActions();
// Seconds of actions made (and waits) since the script process last reset it.
double& AccumulatedActionTime();
