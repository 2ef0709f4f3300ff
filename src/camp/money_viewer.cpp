/*
 * Reads an amount from the game's variables, the belongings or a script variable and writes it as
 * text, with a preview of a pending change in the dynamic panel. Static panels write their texts
 * once, in the constructor. In a dynamic panel push_change gives the caller the only strong handle
 * to a change and keeps a weak one, so letting go of the handle withdraws the change. The step in
 * advance notices this by comparing serials and calls refresh, which rewrites the amount texts. A
 * preview leaves the amount itself alone; set_amount changes it and redraws nothing.
 */
#include "camp/money_viewer.h"

#include <cstdlib>

#include "adv/data_commands/item_list_commands.h"
#include "adv/variables/script_variables.h"
#include "camp/system.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "widget/text/text_icons.h"

namespace sorvane::camp {

namespace {

// Serials of the money changes: one counter for the program, which every new dynamic panel starts
// again, so that a panel's first change is 1. A camp has one such panel at a time.
int change_serial = 0;

// The labels of the three rows (amount, change, result) by kind.
constexpr int kLabels[3][3] = {{147, 148, 149}, {150, 151, 152}, {150, 151, 152}};
constexpr D3DCOLOR kResultColour = 0xFFFFC060;
constexpr const char* kKotodama = "TMP_KOTODAMA";

float nearest(double value) { return static_cast<float>(round_half_even_double(value)); }

// An index past the end of the variables reads as 0, so a short list is never read out of bounds.
int int_var_or_zero(std::size_t index) {
  const std::vector<std::int32_t>& vars = data::int_vars();
  return vars.size() > index ? vars[index] : 0;
}

// The last value is 145 for any number of rows while the second shrinks as rows grow, so a taller
// panel extends upward from a fixed bottom.
widget::readable_rect_t money_rect(double rows) {
  return {static_cast<float>(kPanelLeft), nearest(145 - rows * kPanelLineHeight),
          static_cast<float>(kPanelLeft + kPanelWidth), nearest(145 - 14.4 + 14.4)};
}

}  // namespace

D3DCOLOR change_colour(int delta) { return delta > 0 ? 0xFF6AB5FF : delta < 0 ? 0xFFFF796A : 0xFFFFFFFF; }

money_viewer_t::money_viewer_t(system_t& owner, const widget::readable_rect_t& rect, int currency)
    : base_status_viewer_t(owner, rect), kind(currency) {}

int money_viewer_t::amount() const {
  switch (kind) {
    case kMoneyKind:
      return int_var_or_zero(data::var::money);
    case kPiecesKind: {
      // Summed in 64 bits and clamped afterwards, so that several large stacks give 0x7fffffff
      // instead of overflowing int.
      std::int64_t sum = 0;
      for (const data::item_t& item : data::belongings().peek().items)
        if (item.id() == kPieceObject) sum += item.quantity();
      return static_cast<int>(std::clamp<std::int64_t>(sum, 0, 0x7fffffff));
    }
    case kKotodamaKind:
      return GetVar(kKotodama);
    default:
      return 0;
  }
}

void money_viewer_t::set_amount(int) {}

std::shared_ptr<void> money_viewer_t::push_change(int) { return std::make_shared<int>(0); }

static_money_viewer_t::static_money_viewer_t(system_t& owner, int currency, double margin)
    : money_viewer_t(owner, money_rect(0.6), currency) {
  // An unknown kind borrows the labels of kind 0, which keeps the index inside the table; its
  // amount is 0.
  const int* labels = kLabels[kind >= 0 && kind <= 2 ? kind : 0];
  const float y = nearest(10);
  text_list_t texts;
  status_text_aligned(write_text_id(*this, texts, 0, y, labels[0]), -1);
  write_format_aligned(*this, texts, static_cast<float>(kPanelWidth - margin), y, {amount()}, "%d");
  for (text_ptr_t& text : texts) parts.push_back(std::move(text));
}

static_youkon_viewer_t::static_youkon_viewer_t(system_t& owner) : static_money_viewer_t(owner, kMoneyKind, 112.5) {
  const float y = nearest(10);
  text_list_t texts;
  widget::font_text_t& label = write_text_id_aligned(*this, texts, nearest(kPanelWidth - 42), y, 206);
  label.draw_flags |= 0x800;
  // The label holds the youkon icon's markup; the text keeps the icon sheet it draws from.
  label.icons = widget::make_text_icons();
  write_format_aligned(*this, texts, static_cast<float>(kPanelWidth), y, {int_var_or_zero(data::var::youkon)}, "%d");
  for (text_ptr_t& text : texts) parts.push_back(std::move(text));
}

dynamic_money_viewer_t::dynamic_money_viewer_t(system_t& owner, int currency, double margin, bool draw_now)
    : money_viewer_t(owner, money_rect(2.6), currency), margin_(margin) {
  change_serial = 0;
  // The handle shares ownership with the panel but points at its advancer base. It needs
  // shared_from_this during construction, hence the pre-shared maker.
  owner.advancers().push_derived(std::shared_ptr<advancer::node_t>(base_viewer_t::shared_from_this(), this));
  const int* labels = kLabels[kind >= 0 && kind <= 2 ? kind : 0];
  // The rows stand at 6, 30 and 62; refresh repeats these numbers for the amounts, so both places
  // must change together.
  const float y0 = nearest(6), y1 = y0 + 24, y2 = y1 + nearest(8) + 24;
  status_text_aligned(write_text_id(*this, labels_, 0, y0, labels[0]), -1);
  status_text_aligned(write_text_id(*this, labels_, 0, y1, labels[1]), -1);
  status_text_aligned(write_text_id(*this, labels_, 0, y2, labels[2]), -1);
  if (draw_now) refresh();
}

void dynamic_money_viewer_t::set_amount(int value) {
  switch (kind) {
    case kMoneyKind:
      data::set_int_var(static_cast<std::int64_t>(data::var::money), value);
      break;
    case kPiecesKind: {
      // The pieces can only be given up this way, never made.
      const int current = amount();
      // With 10 pieces, a value of 7 erases 3, a negative value erases all 10, and 12 does
      // nothing.
      const int wanted = std::max(0, value);
      if (wanted < current) data::lua::erase_items_by_id(kPieceObject, current - wanted);
      break;
    }
    case kKotodamaKind:
      SetVar(kKotodama, value);
      break;
    default:
      break;
  }
}

// Only the newest end is trimmed: a released change below a held one stays until that one goes
// too. Afterwards the deque is empty or its last entry is live.
void dynamic_money_viewer_t::drop_released() {
  while (!changes_.empty() && changes_.back().expired()) changes_.pop_back();
}

std::shared_ptr<void> dynamic_money_viewer_t::push_change(int delta) {
  drop_released();
  auto change = std::make_shared<money_t>();
  change->serial = ++change_serial;
  change->delta = delta;
  changes_.push_back(change);
  refresh();
  return change;
}

void dynamic_money_viewer_t::refresh() {
  drop_released();
  std::shared_ptr<money_t> top = changes_.empty() ? nullptr : changes_.back().lock();
  if (top) shown_serial_ = top->serial;
  text_list_t old = std::move(amount_texts_);
  amount_texts_.clear();
  const int a = amount();
  const auto x = static_cast<float>(width - margin_);
  write_format_aligned(*this, amount_texts_, x, 6, {a}, "%d");
  if (top) {
    const int d = top->delta;
    // Widened before taking the absolute value, since the lowest int has no positive counterpart
    // in int. The sign shows only in the colour: 500 with a change of -120 gives 500, 120 in red
    // and 380.
    const std::int64_t magnitude = std::llabs(static_cast<long long>(d));
    write_format_aligned(*this, amount_texts_, x, 30, {change_colour(d), magnitude}, "[%06x]%lld");
    const std::int64_t result = static_cast<std::int64_t>(a) + d;
    write_format_aligned(*this, amount_texts_, x, 62, {kResultColour, result}, "[%06x]%lld");
  }
  // The old amount leaves the panel here, after the new one exists.
  old.clear();
}

bool dynamic_money_viewer_t::advance(const advancer::step_t& step) {
  if (!step.running || changes_.empty()) return true;
  drop_released();
  if (changes_.empty()) {
    // The last change has just gone, so one redraw removes its two rows; later steps return early
    // on the empty deque.
    refresh();
    return true;
  }
  std::shared_ptr<money_t> top = changes_.back().lock();
  // If changes 1 and 2 are held and 2 is released, the top serial 1 differs from the shown 2, and
  // the older change is drawn again.
  if (top && top->serial != shown_serial_) refresh();
  return true;
}

}  // namespace sorvane::camp
