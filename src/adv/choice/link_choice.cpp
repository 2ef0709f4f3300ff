/*
 * Runs a choice made of named links over layers that draw and animate them. SetLink builds the
 * list, StartLink opens the choice and raises advHoldCount, hover and arrow keys move focused, and
 * DecideLink closes the choice, sets the script variable "Code" and records the decision. Links
 * with the same code form a group that animates together, so moving inside a group restarts no
 * motion. During a replay StartLink answers from the history and never opens the choice. The hold
 * must be given back: DecideLink does it for a decided link, LinkKey after a cancel.
 */
#include "adv/choice/link_choice.h"

#include <strings.h>
#include <cstdlib>
#include <limits>
#include <utility>

#include "adv/choice/decision_history.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "adv/variables/script_variables.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/input/di_application.h"

namespace {

constexpr int kMotionNormal = 0, kMotionFocused = 1, kMotionDecided = 2, kMotionFocusIn = 3, kMotionFocusOut = 4;

const std::string* Motion(const ScriptLink& link, int state) {
  auto it = link.motions.find(state);
  return it == link.motions.end() ? nullptr : &it->second;
}

}  // namespace

// Picks the link with the smallest sum of distance along the arrow and sideways distance, among
// those no more than 45 degrees off it; on a tie the earlier one stays. From (100, 100) going
// right, (150, 120) has along 50, side 20 and cost 70, while (130, 160) is out because 30 < 60.
int ChooseLinkInDirection(const std::vector<POINT>& positions, int focused, POINT origin, LinkDirection direction) {
  int best = -1;
  long long best_cost = std::numeric_limits<long long>::max();
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    if (i == focused) continue;
    const long long dx = positions[static_cast<std::size_t>(i)].x - origin.x;
    const long long dy = positions[static_cast<std::size_t>(i)].y - origin.y;
    long long along = 0, side = 0;
    switch (direction) {
      case LinkDirection::kLeft:
        along = -dx, side = std::llabs(dy);
        break;
      case LinkDirection::kRight:
        along = dx, side = std::llabs(dy);
        break;
      case LinkDirection::kUp:
        along = -dy, side = std::llabs(dx);
        break;
      case LinkDirection::kDown:
        along = dy, side = std::llabs(dx);
        break;
    }
    if (along <= 0 || along < side) continue;
    if (along + side < best_cost) {
      best_cost = along + side;
      best = i;
    }
  }
  // With a focus and nothing that way the answer is -1 and the focus stays. Without a focus the
  // nearest link in a straight line is taken instead, whatever the direction.
  if (best >= 0 || focused >= 0) return best;
  long long nearest = std::numeric_limits<long long>::max();
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    const long long dx = positions[static_cast<std::size_t>(i)].x - origin.x;
    const long long dy = positions[static_cast<std::size_t>(i)].y - origin.y;
    if (dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      best = i;
    }
  }
  return best;
}

void LinkChoice::SetLink(const std::string& name, std::int32_t code, const std::vector<std::string>& patterns) {
  ScriptLink link;
  link.name = name;
  link.code = code;
  // The position in patterns is the motion state, and the first empty name ends the list: {"a",
  // "b", "", "d"} sets only the normal and focused motions.
  for (int i = 0; i < static_cast<int>(patterns.size()) && !patterns[static_cast<std::size_t>(i)].empty(); ++i)
    link.motions[i] = patterns[static_cast<std::size_t>(i)];
  links.push_back(std::move(link));
  focused = -1;
}

void LinkChoice::StartLink(bool may_cancel, const std::string& cancel_name) {
  if (ScenarioServices().saveRecords->Replaying()) {
    // Stays 0 when the history has run out, so that case counts as a made choice and the links go.
    std::int32_t result = 0;
    // The decision writes "Code" alone, as the played choice's decision does.
    if (std::optional<Decision> d = Decisions().TakeNext()) {
      result = d->result;
      SetVar("Code", d->code);
    } else {
      DebugPrintf("Script Loading Error. startlink");
    }
    // The choice was made: its links go (a cancel of a choice that may be cancelled leaves them to
    // the script), and nothing stays focused.
    if (!(may_cancel && result < 0)) ClearLinks();
    focused = -1;
    return;
  }
  open = true;
  cancelable = may_cancel;
  cancelName = cancel_name;
  ++ScenarioPlay().advHoldCount;
  for (ScriptLink& link : links)
    if (const std::string* m = Motion(link, kMotionNormal)) layers_->PlayMotion(link.name, *m, true, nullptr);
}

void LinkChoice::ClearLinks() {
  for (const ScriptLink& link : links) layers_->ClearEndCallbacks(link.name);
  links.clear();
  focused = -1;
}

bool LinkChoice::HasLink(const std::string& name) const {
  if (name.empty()) return !links.empty();
  for (const ScriptLink& link : links)
    if (strcasecmp(link.name.c_str(), name.c_str()) == 0) return true;
  return false;
}

// An index outside the list, such as a focused of -1, calls nothing, so the focus and unfocus
// methods need no check of their own.
void LinkChoice::SameGroup(int index, const std::function<void(ScriptLink&)>& fn) {
  if (index < 0 || index >= static_cast<int>(links.size())) return;
  const std::int32_t code = links[static_cast<std::size_t>(index)].code;
  for (ScriptLink& link : links)
    if (link.code == code) fn(link);
}

// A sprite link plays the once motion `first` and then loops `then`, or loops `then` at once
// without a `first`; a picture link shakes.
void LinkChoice::PlayGroupMotions(int index, int first, int then, float shake) {
  SameGroup(index, [=, this](ScriptLink& link) {
    LinkTarget t;
    if (!layers_->Find(link.name, &t)) return;
    if (!t.sprite) {
      layers_->SetShake(link.name, shake);
      return;
    }
    const std::string* looped = Motion(link, then);
    if (const std::string* once = Motion(link, first)) {
      // Copied because the link may be gone from links by the time the once motion ends.
      const std::string name = link.name, next = looped ? *looped : std::string();
      layers_->PlayMotion(name, *once, false, [this, name, next] {
        if (!next.empty()) layers_->PlayMotion(name, next, true, nullptr);
      });
    } else if (looped) {
      layers_->PlayMotion(link.name, *looped, true, nullptr);
    }
  });
}

void LinkChoice::FocusLinkGroup(int index) { PlayGroupMotions(index, kMotionFocusIn, kMotionFocused, 3.0f); }

void LinkChoice::UnfocusLinkGroup() { PlayGroupMotions(focused, kMotionFocusOut, kMotionNormal, 0.5f); }

void LinkChoice::UnfocusLink() {
  if (!open || focused < 0) return;
  UnfocusLinkGroup();
  focused = -1;
}

// Unlike ClearLinks this leaves the layers' end callbacks alone: the decided motions DecideLink
// has just started need theirs to lower advHoldCount.
void LinkChoice::CloseChoice() {
  links.clear();
  cancelName.clear();
  open = false;
  cancelable = false;
  focused = -1;
  warpedTo_.reset();
}

// A negative index is a cancel, ignored unless cancelable is set. If cancelName names a link, the
// cancel becomes a decision of that link; otherwise the choice closes with the negative index as
// both "Code" and the recorded result.
void LinkChoice::DecideLink(int index) {
  const bool cancel = index < 0;
  if (cancel) {
    if (!cancelable) return;
    UnfocusLinkGroup();
    int named = -1;
    if (!cancelName.empty())
      for (int i = 0; i < static_cast<int>(links.size()) && named < 0; ++i)
        if (links[static_cast<std::size_t>(i)].name == cancelName) named = i;
    if (named < 0) {
      for (const ScriptLink& link : links) layers_->ClearEndCallbacks(link.name);
      CloseChoice();
      layers_->PlaySound("se002");
      SetVar("Code", index);
      RecordDecision({index, index});
      return;
    }
    index = named;
  }
  if (index >= static_cast<int>(links.size())) return;
  // Read now, as CloseChoice empties links before the code is recorded.
  const std::int32_t code = links[static_cast<std::size_t>(index)].code;
  for (const ScriptLink& link : links) {
    // A focus-in motion still running would otherwise start the focused loop at its end, over the
    // decided motion.
    layers_->ClearEndCallbacks(link.name);
    LinkTarget t;
    if (!layers_->Find(link.name, &t)) continue;
    if (!t.sprite) {
      layers_->SetShake(link.name, 0.5f);
      continue;
    }
    const std::string* decided = link.code == code ? Motion(link, kMotionDecided) : nullptr;
    if (!decided) continue;
    // One hold per decided motion, lowered by its end callback. With two such sprites the count
    // goes from 1 to 3, to 2 when the choice's own hold is dropped below, and to 0 after both
    // motions.
    ++ScenarioPlay().advHoldCount;
    layers_->PlayMotion(link.name, *decided, false, [this] {
      --ScenarioPlay().advHoldCount;
      focused = -1;
    });
  }
  SetVar("Code", code);
  // CloseChoice resets open, so it is read first; only an open choice has a hold to give back, and
  // after a cancel the caller gives it back.
  const bool was_open = open;
  CloseChoice();
  if (!cancel && was_open && ScenarioPlay().advHoldCount > 0) --ScenarioPlay().advHoldCount;
  layers_->PlaySound("se001");
  RecordDecision({index, code});
}

bool LinkChoice::Position(int index, POINT* out) {
  LinkTarget t;
  if (!layers_->Find(links[static_cast<std::size_t>(index)].name, &t)) return false;
  out->x = static_cast<LONG>(t.x);
  out->y = static_cast<LONG>(t.y);
  return true;
}

void LinkChoice::LinkHover(int x, int y) {
  if (!open || links.empty()) return;
  // The move the arrow keys' warp of the pointer makes (once, at the point warped to): the focus is
  // where the arrow put it.
  const std::optional<POINT> warped = std::exchange(warpedTo_, std::nullopt);
  if (warped && warped->x == x && warped->y == y) return;
  int candidate = -1;
  long long nearest = std::numeric_limits<long long>::max();
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    LinkTarget t;
    if (!layers_->Find(links[static_cast<std::size_t>(i)].name, &t)) continue;
    if (t.sprite) {
      // Right and bottom edges are outside, so of two rectangles sharing an edge only one is hit
      // there.
      if (!t.hasHit || x < t.hit.left || x >= t.hit.right || y < t.hit.top || y >= t.hit.bottom) continue;
      const long long cx = (t.hit.left + t.hit.right) / 2 - x, cy = (t.hit.top + t.hit.bottom) / 2 - y;
      if (cx * cx + cy * cy < nearest) {
        nearest = cx * cx + cy * cy;
        candidate = i;
      }
    } else if (x >= t.x - t.halfWidth && x < t.x + t.halfWidth && y >= t.y - t.halfHeight && y < t.y + t.halfHeight) {
      candidate = i;
    }
  }
  const bool same_group =
      candidate >= 0 && focused >= 0 &&
      links[static_cast<std::size_t>(candidate)].code == links[static_cast<std::size_t>(focused)].code;
  if (!same_group) {
    // Must run while focused still names the old group.
    UnfocusLinkGroup();
    FocusLinkGroup(candidate);
  }
  focused = candidate;
  ShowHints();
}

void LinkChoice::ShowHints() {
  for (int i = 0; i < static_cast<int>(links.size()); ++i)
    layers_->ShowHint(links[static_cast<std::size_t>(i)].name, i == focused);
}

bool LinkChoice::Pointer(POINT* out) {
  *out = DIApplication::Instance().pointer;
  // A pointer off the window (or of a window in the background) is no place to start from.
  return ScenarioServices().inputConfig->WindowActive() && OnClientArea(out->x, out->y);
}

// Starts from the focused link, or from the pointer when nothing is focused; a pointer off the
// client area then makes the key do nothing.
void LinkChoice::Arrow(LinkDirection direction) {
  std::vector<POINT> positions(links.size(), POINT{std::numeric_limits<int>::min() / 2, 0});
  for (int i = 0; i < static_cast<int>(links.size()); ++i) Position(i, &positions[static_cast<std::size_t>(i)]);
  POINT origin{0, 0};
  if (focused >= 0) {
    origin = positions[static_cast<std::size_t>(focused)];
  } else if (!Pointer(&origin)) {
    return;
  }
  const int winner = ChooseLinkInDirection(positions, focused, origin, direction);
  if (winner < 0) return;
  const POINT at = positions[static_cast<std::size_t>(winner)];
  layers_->WarpPointer(at.x, at.y);
  // The warp's own pointer move is not taken as a hover: the focus moves here.
  warpedTo_ = at;
  if (focused < 0 || links[static_cast<std::size_t>(winner)].code != links[static_cast<std::size_t>(focused)].code) {
    UnfocusLinkGroup();
    FocusLinkGroup(winner);
  }
  focused = winner;
  ShowHints();
}

void LinkChoice::LinkKey(int vk) {
  if (!open || links.empty()) return;
  switch (vk) {
    case 0x0D:
      DecideFocusedLink();
      break;
    case 0x1B:
    case 0x20:
      if (cancelable) {
        DecideLink(-1);
        // DecideLink does not lower the count on a cancel, so the hold StartLink raised is dropped
        // here.
        if (ScenarioPlay().advHoldCount > 0) --ScenarioPlay().advHoldCount;
      }
      break;
    case 0x25:
      Arrow(LinkDirection::kLeft);
      break;
    case 0x26:
      Arrow(LinkDirection::kUp);
      break;
    case 0x27:
      Arrow(LinkDirection::kRight);
      break;
    case 0x28:
      Arrow(LinkDirection::kDown);
      break;
    default:
      break;
  }
}

// Asks for a pointer move though the pointer is still, so a link under it can gain the focus; an
// existing focus is left alone.
void LinkChoice::HoverAgain() {
  if (open && focused < 0) layers_->PostPointerMove();
}

void LinkChoice::DecideFocusedLink() {
  if (open && focused >= 0) DecideLink(focused);
}

void LinkChoice::LinkWheel(int wheel) {
  // The remainder is kept between calls: three turns of -50 make -150, which is one step down with
  // -30 left over.
  wheel_ += wheel;
  while (wheel_ <= -120) {
    wheel_ += 120;
    LinkKey(0x28);
  }
  while (wheel_ >= 120) {
    wheel_ -= 120;
    LinkKey(0x26);
  }
}
