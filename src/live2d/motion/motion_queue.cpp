/*
 * Keeps the running motions and cross-fades between them. startMotion gives the running entries an
 * end time and appends the new one, and updateParam lets them write in queue order, so later
 * motions blend over what earlier ones wrote. Entries are deleted once their motion has finished,
 * and an entry deletes its motion only when flagged to.
 */
#include "live2d/motion/motion_queue.h"

#include "live2d/live2d.h"
#include "live2d/memory/memory_system.h"
#include "live2d/motion/amotion.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

int entry_counter = 0;

}  // namespace

// The counter is shared by all managers, so a number identifies an entry but is not its position
// in a queue.
MotionQueueEnt::MotionQueueEnt() : number(entry_counter++) {}

MotionQueueEnt::~MotionQueueEnt() {
  if (delete_motion) delete motion;
}

void MotionQueueEnt::startFadeout(std::int64_t duration) {
  const std::int64_t end = userTimeNow() + duration;
  // An end can only move closer: with 300 ms left, a fade-out of 1000 ms changes nothing.
  if (end_time < 0 || end < end_time) end_time = end;
}

MotionQueueManager::MotionQueueManager() : memory_(memory::kMotionQueueMemory), entries_(memory_.param) {}

// Runs while memory_, which the entries were allocated from, is still alive.
MotionQueueManager::~MotionQueueManager() { stopAllMotions(); }

int MotionQueueManager::startMotion(AMotion* motion, bool delete_with_entry) {
  if (!motion) return -1;
  for (MotionQueueEnt* entry : entries_) {
    if (!entry || !entry->motion) continue;
    // The fade lasts as long as the old motion's own fade-out time, not the new one's.
    entry->startFadeout(entry->motion->fade_out_ms);
    if (debug_) {
      UtDebug::print("MotionQueueManager[size:%2d]->startMotion() / start fade out (m%d)\n", entries_.size(),
                     entry->number);
    }
  }
  auto* entry = new (memory_.param) MotionQueueEnt();
  entry->motion = motion;
  entry->delete_motion = delete_with_entry;
  if (debug_) {
    UtDebug::print("MotionQueueManager[size:%2d]->startMotion() / L2D_NEW_TMP motion (m%d)\n", entries_.size(),
                   entry->number);
  }
  entries_.push_back(entry);
  return entry->number;
}

void MotionQueueManager::remove(int index) {
  delete entries_[index];
  entries_.erase(index);
}

bool MotionQueueManager::updateParam(ALive2DModel& model) {
  bool updated = false;
  for (int i = 0; i < entries_.size();) {
    MotionQueueEnt* entry = entries_[i];
    if (entry->motion) {
      entry->motion->updateParam(model, *entry);
      updated = true;
      if (!entry->finished) {
        ++i;
        continue;
      }
      if (debug_) {
        UtDebug::print("MotionQueueManager[size:%2d]->updateParam() / finish motion (m%d)\n", entries_.size() - 1,
                       entry->number);
      }
    }
    // The index stays put, because the next entry moves into the freed place.
    remove(i);
  }
  return updated;
}

bool MotionQueueManager::isFinished() {
  for (int i = 0; i < entries_.size();) {
    if (!entries_[i]->motion) {
      remove(i);
    } else if (!entries_[i]->finished) {
      return false;
    } else {
      // A finished entry that still has its motion is passed over here and left in the queue.
      ++i;
    }
  }
  return true;
}

void MotionQueueManager::stopAllMotions() {
  for (MotionQueueEnt* entry : entries_) delete entry;
  entries_.clear();
}

}  // namespace live2d
