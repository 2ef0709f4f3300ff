// The money panel above the status panel: how much of a currency the player has (money, the pieces
// of object 0x8000001, or the script's kotodama). A static panel shows the amount once; a dynamic
// one also shows a change a menu holds (a price under the cursor) with the amount that would
// result, the newest held change winning, and writes the new amount back when the menu pays.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "camp/viewer.h"
#include "core/scene/advancer.h"

namespace sorvane::camp {

// The currencies a money panel shows.
inline constexpr int kMoneyKind = 0;
inline constexpr int kPiecesKind = 1;
inline constexpr int kKotodamaKind = 2;
// The object whose pieces kind 1 counts.
inline constexpr std::int32_t kPieceObject = 0x8000001;

class money_viewer_t : public base_status_viewer_t {
 public:
  money_viewer_t(system_t& system, const widget::readable_rect_t& rect, int kind);

  // The amount now (0 for an unknown kind).
  int amount() const;
  // A static panel: none of these does anything; push_change gives a handle that controls nothing.
  virtual void set_amount(int value);
  virtual std::shared_ptr<void> push_change(int delta);

  int kind;
};

class static_money_viewer_t : public money_viewer_t {
 public:
  // margin: the amount's right edge stands this far from the panel's right edge.
  static_money_viewer_t(system_t& system, int kind, double margin);
};

class static_youkon_viewer_t : public static_money_viewer_t {
 public:
  explicit static_youkon_viewer_t(system_t& system);
};

class dynamic_money_viewer_t : public money_viewer_t, public advancer::node_t {
 public:
  // A change pushed by a menu.
  struct money_t {
    int serial = 0;
    int delta = 0;
  };

  // Made by a pre-shared maker; steps with the system's advancers. draw_now: refresh at once.
  dynamic_money_viewer_t(system_t& system, int kind, double margin, bool draw_now);

  void set_amount(int value) override;
  std::shared_ptr<void> push_change(int delta) override;
  void refresh() override;
  bool advance(const advancer::step_t& step) override;

  const text_list_t& amount_texts() const { return amount_texts_; }

 protected:
  double margin_;

 private:
  void drop_released();

  text_list_t labels_;
  text_list_t amount_texts_;
  int shown_serial_ = 0;
  std::deque<std::weak_ptr<money_t>> changes_;
};

// The colour of a change's sign: blue up, red down, white for none.
D3DCOLOR change_colour(int delta);

}  // namespace sorvane::camp
