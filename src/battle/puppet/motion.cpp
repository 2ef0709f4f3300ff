// Motion requests and the animation run of a puppet: callers request motions by name and keep the
// handle while the motion shall play; the puppet plays the best request its figure can start and
// falls back when the playing handle is released. A direct run bypasses the requests until it ends.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "battle/puppet/events.h"
#include "battle/puppet/implement.h"

namespace sorvane::puppet {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double next_above(double value) { return std::nextafter(value, kInfinity); }

// Enters a part at key t, or just above the last key when that is not below t, so that parts of no
// length keep their order. A time that is no number (lengths of NaN in the document) is never
// reached.
void enter(std::map<double, anime_part_t>& timeline, double t, const anime_part_t& part) {
  if (std::isnan(t)) t = kInfinity;
  if (!timeline.empty() && timeline.rbegin()->first >= t) t = next_above(timeline.rbegin()->first);
  timeline.emplace(t, part);
}

bool same_request(const implement_t::passive_t& a, const implement_t::passive_t& b) {
  return a.track == b.track && a.loop == b.loop && a.again == b.again && a.name.view() == b.name.view() && !a.owned &&
         !b.owned;
}

}  // namespace

// ---- requests ----

std::shared_ptr<implement_t::passive_t> implement_t::play(const string_t& name, std::shared_ptr<void> owned,
                                                          std::int32_t track, bool loop) {
  if (name.empty()) return nullptr;
  if (!owned) {
    for (const auto& entry : requests_) {
      auto live = entry.lock();
      if (live && !live->owned && live->loop == loop && live->track == track && live->name.view() == name.view())
        return live;
    }
  }
  auto request = std::make_shared<passive_t>(passive_t{name, std::move(owned), track, loop, loop});
  requests_.push_front(request);
  dirty_ = true;
  if (!run_ || !run_->direct) reselect(false);
  return request;
}

void implement_t::reselect(bool force) {
  if (run_) run_->direct = false;
  if (dirty_) {
    requests_.erase(std::remove_if(requests_.begin(), requests_.end(), [](const auto& e) { return e.expired(); }),
                    requests_.end());
    std::stable_sort(requests_.begin(), requests_.end(),
                     [](const auto& a, const auto& b) { return a.lock()->track > b.lock()->track; });
    dirty_ = false;
  }
  const std::shared_ptr<passive_t> current = current_.lock();
  for (std::size_t i = 0; i < requests_.size();) {
    const std::shared_ptr<passive_t> entry = requests_[i].lock();
    if (!entry) {
      requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!force && current && (current == entry || same_request(*current, *entry))) return;
    run_ = std::make_shared<anime_run_t>(find_anime(entry->name, true), 0.0, entry->loop, false, entry->again, entry);
    if (start_run()) {
      current_ = entry;
      return;
    }
    // The walk goes on from the same place; starting may have changed the deque (a follow-up
    // request), so the entry is looked up again.
    auto at = std::find_if(requests_.begin(), requests_.end(), [&](const auto& e) { return e.lock() == entry; });
    if (at != requests_.end()) {
      i = static_cast<std::size_t>(at - requests_.begin());
      requests_.erase(at);
    }
  }
  run_.reset();
  figure_->stop();
  current_.reset();
}

bool implement_t::play_direct(const string_t& name, int /*flag*/, double minimum_length) {
  const double minimum = std::isnan(minimum_length) ? 0.0 : minimum_length;
  run_ =
      std::make_shared<anime_run_t>(find_anime(name, false), minimum, false, true, false, std::weak_ptr<passive_t>());
  // The current request is let go before the start, so that a direct run that ends at once (or
  // fails) hands the figure back to the requests instead of leaving it stopped.
  current_.reset();
  const bool started = start_run();
  if (!started) reselect(false);
  return started;
}

// ---- motions ----

std::shared_ptr<anime_inf_t> implement_t::find_anime(const string_t& name, bool loop) {
  std::shared_ptr<anime_inf_t> found;
  auto own = entry_->motions.find(name);
  if (own != entry_->motions.end() && own->second && (own->second->built || own->second->parts)) {
    found = own->second;
  } else if (puppet_entry_t* fallback = table_->find(kind_, string_t())) {
    auto shared = fallback->motions.find(name);
    if (shared != fallback->motions.end() && shared->second && shared->second->parts) {
      std::shared_ptr<anime_inf_t>& mine = entry_->motions[name];
      if (!mine) mine = std::make_shared<anime_inf_t>();
      mine->parts = shared->second->parts;
      found = mine;
    }
  }
  if (!found) {
    motion_map_t& cache = loop ? entry_->loop_cache : entry_->once_cache;
    auto cached = cache.find(name);
    if (cached != cache.end() && !cached->second) {
      cache.erase(cached);
      cached = cache.end();
    }
    if (cached == cache.end()) {
      anime_part_t part;
      part.clip = name;
      if (loop) {
        part.code = anime_part_t::kClip;
      } else {
        part.code = anime_part_t::kCount | anime_part_t::kClip;
        part.count = 1;
      }
      auto made = std::make_shared<anime_inf_t>();
      made->parts = std::make_shared<part_list_t>(part_list_t{part});
      cached = cache.emplace(name, std::move(made)).first;
    }
    found = cached->second;
  }
  if (!found->built) build_timeline(*found);
  return found;
}

void implement_t::build_timeline(anime_inf_t& motion) {
  const part_list_t& parts = *motion.parts;
  double t = 0.0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const anime_part_t& part = parts[i];
    enter(motion.timeline, t, part);
    if (i + 1 < parts.size()) {
      if (part.has(anime_part_t::kDuration))
        t += part.duration;
      else if (!part.has(anime_part_t::kClip))
        t += 0.5;
      else
        t += clip_time(part, part.has(anime_part_t::kCount) ? part.count : 1);
      continue;
    }
    if (part.has(anime_part_t::kDuration))
      t += part.duration;
    else if (part.has(anime_part_t::kClip) && part.has(anime_part_t::kCount))
      t += clip_time(part, part.count);
    else if (!part.has(anime_part_t::kCount))
      t = kInfinity;
  }
  anime_part_t marker;
  marker.code = anime_part_t::kEndMarker;
  enter(motion.timeline, t, marker);
  motion.total = motion.timeline.rbegin()->first;
  motion.d_prime = std::isnan(motion.d) ? motion.h : std::max(motion.d, next_above(motion.h));
  motion.built = true;
  motion.parts.reset();
}

double implement_t::clip_time(const anime_part_t& part, int count) {
  const double b = figure_->directed_length(part.clip);
  if (!part.has(anime_part_t::kOffset)) return count * b;
  double c = part.offset;
  if (!(b > 0.0 && std::isfinite(b))) {
    c = 0.0;
  } else if (!(c < DBL_MAX)) {
    count = 0;
    c = b;
  } else {
    while (b <= c && count > 0) {
      --count;
      c -= b;
    }
  }
  const int n = std::max(count, 0);
  return n < 1 ? 0.0 : (n - 1) * b + (b - c);
}

double implement_t::length(const string_t& name) {
  const std::shared_ptr<anime_inf_t> motion = find_anime(name, false);
  return motion->timeline.empty() ? 0.0 : motion->total;
}

// ---- the run ----

bool implement_t::start_run() {
  const std::shared_ptr<anime_run_t> run = run_;
  toward_eye_override_ = run->motion().toward_eye;
  recompute_effective_toward_eye();
  if (run->direct) {
    follow_up_.reset();
    if (!run->motion().follow_up.empty()) {
      auto motion = play(run->motion().follow_up, nullptr, 0, false);
      follow_up_ = std::make_unique<follow_up_t>(follow_up_t{std::move(motion), kFollowUpHold});
    }
  }
  const anime_run_t::result_t result = run->advance(0.0, owner_, *this);
  // A looping request that ends while it starts (a motion of no length) restarts at the next step,
  // not here, so that it cannot restart itself without end within one call.
  if (result.ended && run_ == run && !(run->again && !run->direct)) apply_end();
  return result.played;
}

void implement_t::advance_run(double dt) {
  if (!run_) return;
  const std::shared_ptr<anime_run_t> run = run_;
  const anime_run_t::result_t result = run->advance(dt, owner_, *this);
  if (result.ended && run_ == run) apply_end();
}

void implement_t::apply_end() {
  if (run_->direct) {
    reselect(false);
  } else if (run_->again) {
    reselect(true);
  } else {
    run_.reset();
    figure_->stop();
  }
}

bool implement_t::apply_part(const anime_part_t& part, bool loop) {
  if (!part.has(anime_part_t::kClip)) {
    figure_->stop();
    return true;
  }
  if (part.has(anime_part_t::kCount))
    return figure_->play_count(part.clip, part.has(anime_part_t::kOffset) ? part.offset : 0.0, part.count);
  if (part.has(anime_part_t::kOffset)) return figure_->play_from(part.clip, part.offset);
  return figure_->play(part.clip, loop);
}

anime_run_t::anime_run_t(std::shared_ptr<anime_inf_t> motion, double minimum_length, bool loop, bool direct_run,
                         bool again_run, std::weak_ptr<implement_t::passive_t> request_of)
    : direct(direct_run), again(again_run), request(std::move(request_of)), motion_(std::move(motion)), loop_(loop) {
  timeline_.reserve(motion_->timeline.size());
  for (const auto& [time, part] : motion_->timeline)
    timeline_.emplace_back(time, (part.code & anime_part_t::kEndMarker) ? nullptr : &part);
  events_.reserve(motion_->events.size());
  for (const auto& [time, event] : motion_->events) events_.emplace_back(time, event.get());
  const double total = std::isnan(motion_->total) ? 0.0 : motion_->total;
  length_ = std::max(total, minimum_length);
  clock_ = next_above(timeline_.empty() ? 0.0 : std::max(timeline_.front().first, 0.0));
}

anime_run_t::result_t anime_run_t::advance(double dt, puppet_t* owner, implement_t& implement) {
  result_t result;
  // The motion (and so its parts and events) stays alive through this call whatever the calls
  // below do to the puppet.
  const std::shared_ptr<anime_inf_t> keep = motion_;
  clock_ += dt;
  while (next_event_ < events_.size() && events_[next_event_].first <= clock_) {
    const event_t* event = events_[next_event_++].second;
    event->fire(owner, implement);
  }
  while (next_part_ < timeline_.size() && timeline_[next_part_].first <= clock_) {
    const anime_part_t* part = timeline_[next_part_++].second;
    if (part && implement.apply_part(*part, loop_)) result.played = true;
    const std::size_t left = timeline_.size() - next_part_;
    settled_ = left == 0 || (left == 1 && timeline_[next_part_].first >= DBL_MAX);
    loop_ = false;
  }
  if (next_part_ < timeline_.size()) return result;
  if (clock_ >= length_) result.ended = true;
  return result;
}

}  // namespace sorvane::puppet
