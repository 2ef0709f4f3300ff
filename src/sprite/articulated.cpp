/*
 * Plays one animation of a shared project for one figure: it picks the animation, runs the clock
 * and turns time into a frame number. Create leaves a default selection pending, and the first
 * Advance starts it through SetAnimation. Advance then feeds Step, which moves the time and
 * handles the end by clamping, wrapping or calling EndHook. Nothing is drawn or evaluated here for
 * a new frame: changes only raise partsDirty or transformDirty, which Refresh acts on later.
 */
#include "sprite/articulated.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "core/codepage.h"
#include "core/log.h"
#include "sprite/ss/project_cache.h"

namespace articulated {
namespace {

// In seconds. Advance cuts longer steps into pieces of this size while an EndHook is set; a step
// of 0.1 becomes about 0.067 and 0.033.
constexpr double kChunk = 1.0 / 15.0;

// The first ':' of a name, lead bytes' trail bytes skipped.
std::size_t FindColon(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A trail byte can have a value that is also a lead byte. Without the skip it would be taken
    // for one, and a ':' right after it would be missed.
    if (sorvane::is_cp932_lead_byte(c)) {
      ++i;
    } else if (c == ':') {
      return i;
    }
  }
  return std::string_view::npos;
}

// fps × time as a frame, inside [0, last].
int FrameAt(const SsAnimation& animation, double time, int last) {
  const double f = static_cast<double>(animation.settings.fps) * time;
  // The negated test also sends NaN to frame 0. Both bounds are checked before the cast, so no
  // out-of-range double is converted. At 30 fps, 0.5 s is frame 15, or 9 when `last` is 9.
  if (!(f > 0.0)) return 0;
  if (f >= static_cast<double>(last)) return last;
  return static_cast<int>(f);
}

}  // namespace

maker_slot_t& maker() {
  static maker_slot_t slot;
  return slot;
}

CArticulated::CArticulated() { D3DXMatrixIdentity(&world); }

CArticulated::~CArticulated() = default;

std::shared_ptr<CArticulated> CArticulated::Create(const char* path) {
  static const char* const kWhere = "articulated::CArticulated::Create";
  if (!path || !*path) {
    DebugPrintf("%s: error: %s", kWhere, "path is null.");
    return {};
  }
  const std::string canonical = shared::CanonicalPath(path);
  std::shared_ptr<CArticulated> figure;
  try {
    figure = std::shared_ptr<CArticulated>(new CArticulated);
  } catch (const std::bad_alloc&) {
    DebugPrintf("%s: error: %s \"%s\"", kWhere, "bad alloc.", path);
    return {};
  }
  figure->project = shared::GetProject(canonical);
  if (!figure->project) return {};
  // When no pack has an animation, the figure is still returned, with null pack and animation.
  for (const auto& pack : figure->project->animeList) {
    if (pack->animeList.empty()) continue;
    // Both raw pointers point into the project, which the figure's shared reference keeps alive.
    figure->pack = pack.get();
    figure->animation = pack->animeList.front().get();
    figure->selectionPending = true;
    break;
  }
  return figure;
}

AnimationHandle CArticulated::FindAnimation(const char* name) const {
  if (!project || !name) return {};
  const std::string_view text(name);
  // A qualified name searches just the named pack, with no fallback. If the animation is missing
  // there, the handle carries the pack alone and tests false.
  if (const std::size_t colon = FindColon(text); colon != std::string_view::npos) {
    const SsAnimePack* found = project->FindAnimePack(shared::NameKey(text.substr(0, colon)));
    if (!found) return {};
    return {found, found->FindAnimation(shared::NameKey(text.substr(colon + 1)))};
  }
  const std::string key = shared::NameKey(text);
  if (pack) {
    if (const SsAnimation* found = pack->FindAnimation(key)) return {pack, found};
  }
  // A pack name stands for an animation only when the pack holds exactly one; otherwise the search
  // goes on through the other packs.
  if (const SsAnimePack* named = project->FindAnimePack(key); named && named->animeList.size() == 1)
    return {named, named->animeList.front().get()};
  for (const auto& other : project->animeList) {
    if (other.get() == pack) continue;
    if (const SsAnimation* found = other->FindAnimation(key)) return {other.get(), found};
  }
  return {};
}

bool CArticulated::SetAnimation(const AnimationHandle& handle, bool loop, double start) {
  // Cleared even for an incomplete handle, so any call cancels the start that Create left pending.
  selectionPending = false;
  if (!handle.pack || !handle.animation) return false;
  pack = handle.pack;
  animation = handle.animation;
  playing = true;
  const SsAnimationSettings& settings = animation->settings;
  // A file without frames per second plays as the shortest animation.
  const double seconds =
      settings.fps > 0 ? static_cast<double>(settings.frameCount) / static_cast<double>(settings.fps) : 0.0;
  // The tiny lower bound keeps length above zero for the fmod below and the division in Step.
  length = seconds >= DBL_MIN ? seconds : DBL_MIN;
  // With a length of 2 s, a start of 2.5 s becomes 0.5 s when looping; otherwise the figure stands
  // stopped on its last frame.
  if (start < length) {
    time = start;
  } else if (loop) {
    time = std::fmod(start, length);
  } else {
    time = length;
    playing = false;
  }
  lastFrame = settings.frameCount > 0 ? settings.frameCount - 1 : 0;
  looping = loop;
  frame = FrameAt(*animation, time, lastFrame);
  parts.BuildStates(animation);
  return true;
}

void CArticulated::UpdateFrame() {
  const int f = FrameAt(*animation, time, lastFrame);
  // Steps that stay within one frame leave the parts as they are, so Refresh evaluates them only
  // when the frame number changes.
  if (f == frame) return;
  frame = f;
  parts.partsDirty = true;
}

void CArticulated::ClampToEnd() {
  // The largest time still below length; the frame is set directly instead of being computed from
  // it.
  time = std::max(std::nextafter(length, 0.0), 0.0);
  if (frame == lastFrame) return;
  frame = lastFrame;
  parts.partsDirty = true;
}

void CArticulated::Advance(double dt) {
  if (selectionPending) SetAnimation({pack, animation}, looping, 0.0);
  if (TimeHook) {
    const Hook hook = TimeHook;  // the hook may replace itself
    hook(weak_from_this().lock(), dt);
  }
  // Tested after the hook, which may have changed these members. The hook therefore runs for
  // paused figures too, and gets dt without the speed factor.
  if (!advancing || !playing || !animation) return;
  double d = speed * dt;
  // A zero, negative or NaN step leaves the clock alone; a negative speed does not play backwards.
  if (!(d > 0.0)) return;
  std::shared_ptr<CArticulated> keep;
  if (d > kChunk && EndHook) {
    while (d > 0.0) {
      const double chunk = d > kChunk ? kChunk : d;
      d -= chunk;
      if (Step(chunk, keep)) break;
    }
    return;
  }
  Step(d, keep);
}

bool CArticulated::Step(double seconds, std::shared_ptr<CArticulated>& keep) {
  time += seconds;
  // The automatic pivot is half the height of the parts, which can change as they move, so the
  // matrix must be rebuilt.
  if (!mode3D && seconds > 0.0 && rotation != 0.0f && std::isnan(pivotRatio)) transformDirty = true;
  if (time < length) {
    UpdateFrame();
    return false;
  }
  if (!looping && !EndHook) {
    ClampToEnd();
    playing = false;
    return true;
  }
  // Whole lengths are removed: time 4.5 with length 2 leaves 0.5. The two clamps after it absorb
  // rounding.
  double overshoot = time - std::trunc(time / length) * length;
  if (overshoot >= length) overshoot = std::nextafter(length, 0.0);
  if (overshoot < 0.0) overshoot = 0.0;
  if (!looping) {
    ClampToEnd();
    // Cleared before the hook runs, so that a SetAnimation inside the hook can set it again and
    // let Advance spend its remaining pieces on the new animation.
    playing = false;
    if (!keep) keep = weak_from_this().lock();
    const Hook hook = EndHook;  // the hook may clear itself while it runs
    hook(keep, overshoot);
    // True stops Advance: `keep` is empty or the last owner, or the hook left the figure stopped
    // or paused.
    return keep.use_count() <= 1 || !playing || !advancing;
  }
  time = overshoot;
  UpdateFrame();
  return false;
}

bool CArticulated::SetColor(std::uint32_t argb) {
  if (argb == parts.color) return false;
  parts.color = argb;
  if (!parts.partsDirty) parts.UpdateVertexColors();
  return true;
}

bool CArticulated::SetPosition(float x, float y, float z) {
  // Set before the comparison, so an unchanged anchor still switches the mode. PlaceIn3D later
  // derives the screen position from the anchor.
  mode3D = true;
  if (x == anchorX && y == anchorY && z == anchorZ) return false;
  anchorX = x, anchorY = y, anchorZ = z;
  return true;
}

bool CArticulated::SetScale(float x, float y) {
  if (x == unitX && y == unitY) return false;
  unitX = x, unitY = y;
  return true;
}

}  // namespace articulated
