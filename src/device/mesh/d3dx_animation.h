// ID3DXAnimationController: plays the keyframed animation sets of a loaded X file on the frames of
// its hierarchy. A set holds, for each frame it moves, keys of scale, rotation, position or whole
// matrices at the file's ticks per second; between keys scale and position are interpolated
// linearly and rotations spherically. A frame's local matrix is scale × rotation × translation
// (a component the set gives no keys for stays as the frame's own matrix has it).
//
// Two tracks each play one set at their own position, with a weight; a cross-fade moves a track's
// weight linearly to a target over its seconds and may switch the track off at its end. Where both
// tracks move a frame, their scales and translations are averaged by weight and their rotations
// joined spherically. A set loops over its period (the time of its last key) unless its track holds
// at the end. The sets themselves are shared by every clone of a controller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/xfile/x_scene.h"
#include "platform/counted_object.h"
#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3dx9_math.h"

namespace mesh {

// One frame's keys within a set, times in ticks, ascending.
struct AnimationChannel {
  int frame = -1;  // the frame's number in the hierarchy
  std::vector<std::pair<double, D3DXVECTOR3>> scales, positions;
  std::vector<std::pair<double, D3DXQUATERNION>> rotations;
  std::vector<std::pair<double, D3DXMATRIX>> matrices;
};

struct AnimationSetData {
  std::string name;
  double ticks_per_second = 4800;
  double period = 0;  // seconds: the time of the set's last key
  std::vector<AnimationChannel> channels;
};

// The sets of one file with the frames they may move (their own matrices give the components a set
// leaves out).
struct AnimationLibrary {
  std::vector<AnimationSetData> sets;
  std::vector<D3DXMATRIX> frame_matrices;  // by frame number
  // The channel of each set that moves each frame, or -1: index set × frames + frame.
  std::vector<int> channel_of;
};

// Compiles the file's sets for a hierarchy whose frames are numbered by `frame_names` (index =
// frame number); animations of frames the hierarchy lacks are dropped. A rotation key (w, x, y, z)
// is the quaternion (x, y, z, w).
std::shared_ptr<const AnimationLibrary> CompileAnimationSets(const std::vector<xfile::AnimationSet>& sets,
                                                             DWORD ticks_per_second,
                                                             const std::vector<std::string>& frame_names,
                                                             const std::vector<D3DXMATRIX>& frame_matrices);

}  // namespace mesh

class ID3DXAnimationController final : public CountedObject<> {
 public:
  static constexpr UINT kTracks = 2;

  static HRESULT Create(std::shared_ptr<const mesh::AnimationLibrary> library, ID3DXAnimationController** out);
  // A controller over the same sets with this one's tracks, time and fades.
  HRESULT CloneAnimationController(ID3DXAnimationController** out) const;

  UINT GetNumAnimationSets() const { return static_cast<UINT>(library_->sets.size()); }
  // The set of that name (compared without case), or -1.
  int FindAnimationSet(const char* name) const;
  const char* GetAnimationSetName(UINT set) const;
  // The set's period in seconds, negative past the last set.
  double GetAnimationSetPeriod(UINT set) const;
  UINT GetNumFrames() const { return static_cast<UINT>(library_->frame_matrices.size()); }

  struct Track {
    int set = -1;
    double position = 0;  // seconds into the set
    float weight = 1;
    bool enabled = false;
    bool hold_at_end = false;  // play once: the set stays at its last key
    // A running cross-fade of the weight: from `fade_from` at `fade_start` (controller time) to
    // `fade_to` after `fade_length` seconds; the track switches off at its end when `fade_disables`.
    bool fading = false;
    bool fade_disables = false;
    float fade_from = 0, fade_to = 0;
    double fade_start = 0, fade_length = 0;
  };

  HRESULT SetTrackAnimationSet(UINT track, int set);
  HRESULT SetTrackPosition(UINT track, double position);
  HRESULT SetTrackWeight(UINT track, float weight);
  HRESULT SetTrackEnable(UINT track, bool enabled);
  HRESULT SetTrackHoldAtEnd(UINT track, bool hold);
  // Moves the track's weight linearly from its present value to `weight` over `seconds` from now
  // (at once when `seconds` <= 0); with `disable` the track switches off when it gets there.
  HRESULT KeyTrackWeight(UINT track, float weight, double seconds, bool disable);
  const Track* GetTrack(UINT track) const { return track < kTracks ? &tracks_[track] : nullptr; }
  // The track's position inside its set: wrapped into the period, or held at its end.
  double GetTrackSetTime(UINT track) const;

  double GetTime() const { return time_; }
  // Moves the clock, the enabled tracks' positions and the fades by `seconds`.
  HRESULT AdvanceTime(double seconds);

  // The local matrix of every frame (by number) for the present tracks: the frame's own matrix
  // where no enabled track with weight moves it.
  void Evaluate(D3DXMATRIX* locals) const;

 private:
  explicit ID3DXAnimationController(std::shared_ptr<const mesh::AnimationLibrary> library)
      : library_(std::move(library)) {}
  ~ID3DXAnimationController() override = default;

  std::shared_ptr<const mesh::AnimationLibrary> library_;
  Track tracks_[kTracks];
  double time_ = 0;
};
