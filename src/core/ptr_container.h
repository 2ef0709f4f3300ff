// A list of weak references to the nodes of one role (advancers, draw nodes, inputters). The list
// never keeps a node alive; expired entries are dropped when it is safe, that is while nobody walks
// the list. Every push raises the generation counter, which tells ordered containers to re-sort.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sorvane::ptr_container {

// Limit: entries a list may hold before a push fails.
template <class T, std::size_t Limit = 268435454>
class container_t {
 public:
  static constexpr std::size_t max_size = Limit;

  container_t() = default;
  container_t(const container_t&) = delete;
  container_t& operator=(const container_t&) = delete;

  // Appends a weak entry for the node and returns the node.
  std::shared_ptr<T> push(std::shared_ptr<T> node) {
    if (!locked()) {
      while (!entries_.empty() && entries_.back().expired()) {
        entries_.pop_back();
      }
      erase_expired_front();
    }
    if (entries_.size() >= max_size) {
      throw std::length_error("list<T> too long");
    }
    entries_.emplace_back(node);
    ++generation_;
    return node;
  }

  // For a node whose role base is not its first base: the handle keeps the derived type.
  template <class D>
  std::shared_ptr<D> push_derived(std::shared_ptr<D> node) {
    push(std::shared_ptr<T>(node));
    return node;
  }

  // True when no live entry is left. While unlocked, expired entries at the front are erased.
  bool empty() {
    if (!locked()) {
      erase_expired_front();
    }
    for (const auto& entry : entries_) {
      if (!entry.expired()) {
        return false;
      }
    }
    return true;
  }

  std::size_t live_count() const {
    std::size_t n = 0;
    for (const auto& entry : entries_) {
      n += entry.expired() ? 0 : 1;
    }
    return n;
  }

  std::uint32_t generation() const { return generation_; }
  bool locked() const { return walking_ > 0; }

  // Calls fn(T&) for each live entry present when the walk starts. Entries pushed during the walk
  // wait for the next one; the node is held for the duration of its call.
  template <class Fn>
  void for_each(Fn&& fn) {
    walk_guard_t guard(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (std::shared_ptr<T> node = entries_[i].lock()) {
        fn(*node);
      }
    }
  }

  // As for_each, handing fn the entry's index too: fn(std::size_t, T&). Indices hold for the walk.
  template <class Fn>
  void for_each_indexed(Fn&& fn) {
    walk_guard_t guard(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (std::shared_ptr<T> node = entries_[i].lock()) {
        fn(i, *node);
      }
    }
  }

  // As for_each, over `list` (some of this container's entries) in its order; the container counts
  // as walked meanwhile.
  template <class Fn>
  void for_each_of(const std::vector<std::weak_ptr<T>>& list, Fn&& fn) {
    walk_guard_t guard(*this);
    for (const std::weak_ptr<T>& entry : list) {
      if (std::shared_ptr<T> node = entry.lock()) {
        fn(*node);
      }
    }
  }

  // Stable re-sort by less(a, b) over live nodes, expired entries last. Not while walking.
  template <class Less>
  void sort(Less&& less) {
    if (locked()) {
      return;
    }
    std::vector<std::pair<std::shared_ptr<T>, std::weak_ptr<T>>> items;
    items.reserve(entries_.size());
    for (auto& entry : entries_) {
      items.emplace_back(entry.lock(), std::move(entry));
    }
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
      if (!a.first || !b.first) {
        return a.first && !b.first;
      }
      return less(*a.first, *b.first);
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
      entries_[i] = std::move(items[i].second);
    }
  }

  std::vector<std::weak_ptr<T>>& entries() { return entries_; }

 private:
  class walk_guard_t {
   public:
    explicit walk_guard_t(container_t& c) : c_(c) { ++c_.walking_; }
    ~walk_guard_t() { --c_.walking_; }
    walk_guard_t(const walk_guard_t&) = delete;
    walk_guard_t& operator=(const walk_guard_t&) = delete;

   private:
    container_t& c_;
  };

  void erase_expired_front() {
    std::size_t n = 0;
    while (n < entries_.size() && entries_[n].expired()) {
      ++n;
    }
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  std::vector<std::weak_ptr<T>> entries_;
  std::uint32_t generation_ = 0;
  int walking_ = 0;
};

}  // namespace sorvane::ptr_container
