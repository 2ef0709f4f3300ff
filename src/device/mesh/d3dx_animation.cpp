/*
 * Compiles the animation sets of an X file into per-frame key lists and plays them as frame
 * matrices. CompileAnimationSets builds a library that the controllers share and don't change;
 * each controller adds its own clock and two tracks. A caller assigns sets to tracks, enables
 * them, moves time on with AdvanceTime, and then asks Evaluate for the local matrices. Evaluate
 * turns a track's position into a tick within its set, samples the keys around that tick and
 * blends the tracks by weight. Tracks start disabled and without a set, so until they are set up
 * Evaluate returns the frames' own matrices.
 */
#include "device/mesh/d3dx_animation.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <new>

namespace mesh {

namespace {

// The sampling below searches by time and needs ascending keys. A stable sort keeps keys with
// equal ticks in the order they were added.
template <class T>
void SortKeys(std::vector<std::pair<double, T>>* keys) {
  std::stable_sort(keys->begin(), keys->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The segment of `keys` around `tick`: the key before (or at) it, the key after and how far between.
template <class T>
void Segment(const std::vector<std::pair<double, T>>& keys, double tick, std::size_t* a, std::size_t* b, float* t) {
  *t = 0;
  // Needs at least one key; Evaluate checks for that before sampling. Ticks outside the keys are
  // clamped to the first or last one, with t left at 0.
  if (tick <= keys.front().first) {
    *a = *b = 0;
    return;
  }
  if (tick >= keys.back().first) {
    *a = *b = keys.size() - 1;
    return;
  }
  // Finds the first key later than the tick. With keys at 0, 10 and 30, tick 15 gives b = 2, a = 1
  // and t = 5 / 20 = 0.25.
  const auto after = std::upper_bound(keys.begin(), keys.end(), tick,
                                      [](double v, const std::pair<double, T>& k) { return v < k.first; });
  *b = static_cast<std::size_t>(after - keys.begin());
  *a = *b - 1;
  const double span = keys[*b].first - keys[*a].first;
  *t = span > 0 ? static_cast<float>((tick - keys[*a].first) / span) : 0.0f;
}

// The value at `tick` between the two keys around it, blended by `blend`(from, to, t).
template <class T, class Blend>
T SampleKeys(const std::vector<std::pair<double, T>>& keys, double tick, Blend blend) {
  std::size_t a, b;
  float t;
  Segment(keys, tick, &a, &b, &t);
  return blend(keys[a].second, keys[b].second, t);
}

D3DXVECTOR3 SampleVector(const std::vector<std::pair<double, D3DXVECTOR3>>& keys, double tick) {
  return SampleKeys(keys, tick, [](const D3DXVECTOR3& from, const D3DXVECTOR3& to, float t) {
    D3DXVECTOR3 out;
    return *D3DXVec3Lerp(&out, &from, &to, t);
  });
}

D3DXQUATERNION SampleRotation(const std::vector<std::pair<double, D3DXQUATERNION>>& keys, double tick) {
  return SampleKeys(keys, tick, [](const D3DXQUATERNION& from, const D3DXQUATERNION& to, float t) {
    D3DXQUATERNION out;
    return *D3DXQuaternionSlerp(&out, &from, &to, t);
  });
}

// Blends element by element, so a mix of two rotations need not be a pure rotation; Evaluate
// splits the result into scale, rotation and position afterwards.
D3DXMATRIX SampleMatrix(const std::vector<std::pair<double, D3DXMATRIX>>& keys, double tick) {
  return SampleKeys(keys, tick, [](const D3DXMATRIX& from, const D3DXMATRIX& to, float t) {
    D3DXMATRIX out;
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = from.m[i / 4][i % 4] * (1 - t) + to.m[i / 4][i % 4] * t;
    return out;
  });
}

}  // namespace

std::shared_ptr<const AnimationLibrary> CompileAnimationSets(const std::vector<xfile::AnimationSet>& sets,
                                                             DWORD ticks_per_second,
                                                             const std::vector<std::string>& frame_names,
                                                             const std::vector<D3DXMATRIX>& frame_matrices) {
  auto library = std::make_shared<AnimationLibrary>();
  library->frame_matrices = frame_matrices;
  const std::size_t frames = frame_names.size();
  // One row of frames for each set, with -1 for frames the set doesn't move. With 3 frames, set 1
  // and frame 2 use index 1 * 3 + 2 = 5.
  library->channel_of.assign(sets.size() * frames, -1);
  // A file that gives no tick rate gets 4800 ticks per second.
  const double tps = ticks_per_second > 0 ? ticks_per_second : 4800.0;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    AnimationSetData data;
    data.name = sets[s].name;
    data.ticks_per_second = tps;
    double last_tick = 0;
    for (const xfile::Animation& a : sets[s].animations) {
      const auto named = std::find(frame_names.begin(), frame_names.end(), a.frame);
      // Skipped animations don't reach the key loop, so their keys don't lengthen the period
      // either. If two frames share a name, the first one gets the keys.
      if (a.frame.empty() || named == frame_names.end()) continue;
      const int frame = static_cast<int>(named - frame_names.begin());
      int& slot = library->channel_of[s * frames + frame];
      // Several animations in a set may name the same frame; they share one channel and their keys
      // are merged.
      if (slot < 0) {
        slot = static_cast<int>(data.channels.size());
        data.channels.push_back(AnimationChannel{});
        data.channels.back().frame = frame;
      }
      AnimationChannel& c = data.channels[slot];
      for (const xfile::KeySet& ks : a.key_sets) {
        for (const xfile::Key& k : ks.keys) {
          const double tick = k.time;
          // Counted before the key's type and size are checked, so a key that is ignored below
          // still extends the period.
          last_tick = std::max(last_tick, tick);
          const std::vector<float>& v = k.values;
          if (ks.type == 0 && v.size() == 4) {
            // The file stores w first, the constructor takes it last. Normalizing matters because
            // the spherical interpolation expects unit quaternions.
            D3DXQUATERNION q(v[1], v[2], v[3], v[0]);
            c.rotations.emplace_back(tick, *D3DXQuaternionNormalize(&q, &q));
          } else if (ks.type == 1 && v.size() == 3) {
            c.scales.emplace_back(tick, D3DXVECTOR3(v[0], v[1], v[2]));
          } else if (ks.type == 2 && v.size() == 3) {
            c.positions.emplace_back(tick, D3DXVECTOR3(v[0], v[1], v[2]));
          } else if (ks.type == 4 && v.size() == 16) {
            D3DXMATRIX m;
            for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = v[i];
            c.matrices.emplace_back(tick, m);
          }
        }
      }
      // Sorted after each animation, because another one may have added keys to the same channel.
      SortKeys(&c.scales);
      SortKeys(&c.positions);
      SortKeys(&c.rotations);
      SortKeys(&c.matrices);
    }
    // A last key at tick 9600 with 4800 ticks per second gives a period of 2 seconds.
    data.period = last_tick / tps;
    // Added even if no channel was made, so set numbers keep matching the input order and the rows
    // of `channel_of`.
    library->sets.push_back(std::move(data));
  }
  return library;
}

}  // namespace mesh

HRESULT ID3DXAnimationController::Create(std::shared_ptr<const mesh::AnimationLibrary> library,
                                         ID3DXAnimationController** out) {
  // Refusing a null library here lets the other methods use it without checking.
  if (!out || !library) return D3DERR_INVALIDCALL;
  *out = new (std::nothrow) ID3DXAnimationController(std::move(library));
  return *out ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT ID3DXAnimationController::CloneAnimationController(ID3DXAnimationController** out) const {
  const HRESULT hr = Create(library_, out);
  if (FAILED(hr)) return hr;
  // A running fade stores its start in controller time, so tracks and clock have to be copied
  // together for it to go on at the same point.
  std::copy(std::begin(tracks_), std::end(tracks_), (*out)->tracks_);
  (*out)->time_ = time_;
  return D3D_OK;
}

// If names differ only in case, the set with the lowest number is found.
int ID3DXAnimationController::FindAnimationSet(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < library_->sets.size(); ++i)
    if (strcasecmp(library_->sets[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

// The string belongs to the library, so the pointer is good only while something keeps that
// library alive.
const char* ID3DXAnimationController::GetAnimationSetName(UINT set) const {
  return set < library_->sets.size() ? library_->sets[set].name.c_str() : nullptr;
}

double ID3DXAnimationController::GetAnimationSetPeriod(UINT set) const {
  return set < library_->sets.size() ? library_->sets[set].period : -1.0;
}

HRESULT ID3DXAnimationController::SetTrackAnimationSet(UINT track, int set) {
  // A set of -1 empties the track. The size is cast to int because an unsigned comparison would
  // turn -1 into a huge number and reject it.
  if (track >= kTracks || set < -1 || set >= static_cast<int>(library_->sets.size())) return D3DERR_INVALIDCALL;
  // The position is left as it was; a set that should start from its beginning also needs
  // SetTrackPosition.
  tracks_[track].set = set;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackPosition(UINT track, double position) {
  if (track >= kTracks) return D3DERR_INVALIDCALL;
  tracks_[track].position = position;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackWeight(UINT track, float weight) {
  if (track >= kTracks) return D3DERR_INVALIDCALL;
  tracks_[track].weight = weight;
  // Ends a running fade, which would otherwise overwrite this weight at the next AdvanceTime. A
  // switch-off planned for the end of that fade is dropped with it.
  tracks_[track].fading = false;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackEnable(UINT track, bool enabled) {
  if (track >= kTracks) return D3DERR_INVALIDCALL;
  tracks_[track].enabled = enabled;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::SetTrackHoldAtEnd(UINT track, bool hold) {
  if (track >= kTracks) return D3DERR_INVALIDCALL;
  tracks_[track].hold_at_end = hold;
  return D3D_OK;
}

HRESULT ID3DXAnimationController::KeyTrackWeight(UINT track, float weight, double seconds, bool disable) {
  if (track >= kTracks) return D3DERR_INVALIDCALL;
  Track& t = tracks_[track];
  // Zero, negative and NaN durations apply at once, so a stored `fade_length` is above zero and
  // can be divided by.
  if (!(seconds > 0)) {
    t.weight = weight;
    t.fading = false;
    if (disable) t.enabled = false;
    return D3D_OK;
  }
  t.fading = true;
  t.fade_disables = disable;
  // Starting from the present weight lets a new fade replace a running one without a jump.
  t.fade_from = t.weight;
  t.fade_to = weight;
  t.fade_start = time_;
  t.fade_length = seconds;
  return D3D_OK;
}

double ID3DXAnimationController::GetTrackSetTime(UINT track) const {
  if (track >= kTracks || tracks_[track].set < 0) return 0;
  const Track& t = tracks_[track];
  const double period = library_->sets[t.set].period;
  // A set whose keys are all at tick 0 has no length to wrap into, and fmod by zero would give
  // NaN.
  if (!(period > 0)) return 0;
  if (t.hold_at_end) return std::clamp(t.position, 0.0, period);
  // With a period of 2, position 5 becomes 1. For -0.5 fmod returns -0.5, which the next line
  // moves up to 1.5; a held track would give 2 and 0 for these positions.
  const double wrapped = std::fmod(t.position, period);
  return wrapped < 0 ? wrapped + period : wrapped;
}

HRESULT ID3DXAnimationController::AdvanceTime(double seconds) {
  // An infinite or NaN step would spoil the clock and positions for good, so it is refused before
  // anything changes.
  if (!std::isfinite(seconds)) return D3DERR_INVALIDCALL;
  time_ += seconds;
  for (Track& t : tracks_) {
    if (t.enabled) t.position += seconds;
    // Fades also run on disabled tracks, whose positions stand still.
    if (!t.fading) continue;
    // A fade from 1 to 0 over 0.5 seconds that began at time 2 is half done at 2.25, giving weight
    // 0.5.
    const double done = (time_ - t.fade_start) / t.fade_length;
    if (done >= 1 - 1e-9) {  // the slack absorbs the rounding of many small steps
      t.weight = t.fade_to;
      t.fading = false;
      if (t.fade_disables) t.enabled = false;
    } else {
      // Negative steps can take the clock to before the fade's start; the lower bound then holds
      // the weight at `fade_from`.
      t.weight = t.fade_from + (t.fade_to - t.fade_from) * static_cast<float>(std::max(0.0, done));
    }
  }
  return D3D_OK;
}

// `locals` must have room for GetNumFrames() matrices. They all start as the frames' own, and
// those with a channel in a playing set are then overwritten.
void ID3DXAnimationController::Evaluate(D3DXMATRIX* locals) const {
  const std::size_t frames = library_->frame_matrices.size();
  std::copy(library_->frame_matrices.begin(), library_->frame_matrices.end(), locals);
  struct Playing {
    const mesh::AnimationSetData* set;
    std::size_t index;
    double tick;
    float weight;
  };
  Playing playing[kTracks];
  int count = 0;
  for (UINT i = 0; i < kTracks; ++i) {
    const Track& t = tracks_[i];
    // Leaving out weights that are not above zero guarantees that the total divided by below is
    // positive.
    if (!t.enabled || t.set < 0 || !(t.weight > 0)) continue;
    const mesh::AnimationSetData& s = library_->sets[t.set];
    playing[count++] = Playing{&s, static_cast<std::size_t>(t.set), GetTrackSetTime(i) * s.ticks_per_second, t.weight};
  }
  if (count == 0) return;
  for (std::size_t f = 0; f < frames; ++f) {
    bool moved = false;
    for (int i = 0; i < count; ++i) moved = moved || library_->channel_of[playing[i].index * frames + f] >= 0;
    if (!moved) continue;
    D3DXVECTOR3 rest_scale, rest_position;
    D3DXQUATERNION rest_rotation;
    // A matrix that can't be split, for example one with a zero scale, falls back to unit scale,
    // no rotation and the translation from its fourth row.
    if (FAILED(D3DXMatrixDecompose(&rest_scale, &rest_rotation, &rest_position, &library_->frame_matrices[f]))) {
      rest_scale = D3DXVECTOR3(1, 1, 1);
      D3DXQuaternionIdentity(&rest_rotation);
      rest_position = D3DXVECTOR3(library_->frame_matrices[f]._41, library_->frame_matrices[f]._42,
                                  library_->frame_matrices[f]._43);
    }
    D3DXVECTOR3 scale(0, 0, 0), position(0, 0, 0);
    D3DXQUATERNION rotation;
    float total = 0;
    for (int i = 0; i < count; ++i) {
      const Playing& p = playing[i];
      // A playing track with no channel for this frame still takes part at its full weight,
      // pulling the result towards the frame's own pose.
      D3DXVECTOR3 s = rest_scale, t = rest_position;
      D3DXQUATERNION r = rest_rotation;
      const int c = library_->channel_of[p.index * frames + f];
      if (c >= 0) {
        const mesh::AnimationChannel& ch = p.set->channels[c];
        // Matrix keys supply all three parts first; separate scale, rotation or position keys then
        // replace their part.
        if (!ch.matrices.empty()) {
          const D3DXMATRIX m = mesh::SampleMatrix(ch.matrices, p.tick);
          // A failed split may leave some outputs written, so all three parts are reset.
          if (FAILED(D3DXMatrixDecompose(&s, &r, &t, &m))) s = rest_scale, r = rest_rotation, t = rest_position;
        }
        if (!ch.scales.empty()) s = mesh::SampleVector(ch.scales, p.tick);
        if (!ch.rotations.empty()) r = mesh::SampleRotation(ch.rotations, p.tick);
        if (!ch.positions.empty()) t = mesh::SampleVector(ch.positions, p.tick);
      }
      total += p.weight;
      scale += s * p.weight;
      position += t * p.weight;
      if (i == 0)
        rotation = r;
      else
        D3DXQuaternionSlerp(&rotation, &rotation, &r, p.weight / total);
    }
    // Weights need not add up to 1: positions 0 and 4 with weights 1 and 3 give 12 / 4 = 3.
    scale *= 1 / total;
    position *= 1 / total;
    D3DXMATRIX sm, rm, tm;
    D3DXMatrixScaling(&sm, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&rm, &rotation);
    D3DXMatrixTranslation(&tm, position.x, position.y, position.z);
    // Vectors are rows in D3DX, so the leftmost matrix acts first: scale, then rotate, then move.
    locals[f] = sm * rm * tm;
  }
}
