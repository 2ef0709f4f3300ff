/*
 * Lists the belongings for sending one piece to the storage by means of an acting item. Each row
 * decides at construction whether it can be chosen, and a row that cannot has the colours in its
 * caption dimmed. Deciding checks the storage again, then moves the piece and uses up the acting
 * item as one step: if the use fails, both lists are put back. Since the acting item may lie in
 * the same belongings list, its index has to follow the move.
 */
#include "camp/transfer_menu.h"

#include <regex>
#include <string>

#include "battle/interface/pad_names.h"
#include "battle/text/bt_message.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "data/items/item_lists.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

namespace {

constexpr std::uint8_t kNoTransferBit = 0x2;
constexpr std::int32_t kWeaponKind = 7;
constexpr int kSentMessage = 276;
constexpr int kStorageFullMessage = 239;
constexpr int kStuckMessage = 240;

// The destination comes first, then the list that the index refers to.
int storage_check(std::size_t index) {
  return data::can_move_from(data::storage().peek(), data::belongings().peek(), index);
}

}  // namespace

// Halves each hex digit inside square brackets, rounding up, and leaves other text alone: [f80]
// becomes [840]. The results run from 0 to 8, so one decimal digit is always enough.
basic_string_t<char> dim_colour_tags(const basic_string_t<char>& caption) {
  static const std::wregex tag(L"\\[([\\da-fA-F]+)\\]");
  const std::wstring text = Interface::to_regex_text(caption);
  std::wstring out;
  std::size_t done = 0;
  for (auto it = std::wsregex_iterator(text.begin(), text.end(), tag); it != std::wsregex_iterator(); ++it) {
    const std::wsmatch& match = *it;
    const auto digits_at = static_cast<std::size_t>(match.position(1));
    // Copies up to the first digit, opening bracket included; the closing bracket goes out with
    // the next stretch or the tail.
    out.append(text, done, digits_at - done);
    for (const wchar_t c : match.str(1)) {
      const int d = std::stoi(std::wstring(1, c), nullptr, 16);
      out.push_back(static_cast<wchar_t>(L'0' + (d + 1) / 2));
    }
    done = digits_at + static_cast<std::size_t>(match.length(1));
  }
  out.append(text, done, std::wstring::npos);
  return Interface::from_regex_text(out);
}

transfer_menu_t::data_t::data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
                                acting_item_t acting_in)
    : acting_row_t(system, item, list, index, std::move(acting_in)) {
  io_t* io = system.io_raw;
  const data::unit_record_t record = item.record();
  if (io == nullptr || !io->in_battle() || !record || (record.flags68() & kNoTransferBit) != 0 || !item.is_identified())
    return;
  // The acting item cannot send its own last piece.
  if (!acting.from_floor() && index == acting.index && item.quantity() <= 1) return;
  const int check = storage_check(index);
  // A full storage still leaves the row usable, so that deciding it can tell the player why
  // nothing moves.
  usable = check == data::list_code::accepted || check == data::list_code::full;
}

itemlike_data_t::text_t transfer_menu_t::data_t::caption() const {
  const text_t own = acting_row_t::caption();
  return usable ? own : dim_colour_tags(own);
}

int transfer_menu_t::data_t::move(inputter::state_t& state, const data::item_t& copy) const {
  io_t* io = system->io_raw;
  // Both lists are saved before anything changes, because the move comes first and the acting item
  // may still refuse to be used.
  const data::item_list_t belongings_before = data::belongings().peek();
  const data::item_list_t storage_before = data::storage().peek();
  data::move_stack(data::storage().get_mutable(), data::belongings().get_mutable(), index, false);
  int r = io_t::not_possible;
  if (io != nullptr) {
    acting_item_t moved = acting;
    const bool gone = data::belongings().peek().items.size() < belongings_before.items.size();
    // When a whole element before the acting item disappears, the later ones slide down: sending
    // the last piece at index 2 turns acting index 5 into 4. A stack that only shrinks shifts
    // nothing.
    if (!acting.from_floor() && !acting.lent() && gone && index < acting.index) --moved.index;
    r = moved.consume(*io, &state, nullptr, copy);
  }
  if (r == io_t::not_possible) {
    data::belongings().get_mutable() = belongings_before;
    data::storage().get_mutable() = storage_before;
  }
  return r;
}

int transfer_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  io_t* io = system->io_raw;
  const data::item_t* target = element();
  int r = io_t::not_possible;
  if (io != nullptr && target != nullptr) {
    switch (storage_check(index)) {
      case data::list_code::accepted: {
        // The target points into the belongings, which move changes, so the message and the acting
        // item work from a copy.
        const data::item_t copy = *target;
        if (io->in_battle()) {
          r = move(state, copy);
        } else {
          battle::bt_message_t message(kSentMessage);
          if (copy.record() && copy.record().kind() == kWeaponKind) {
            message.fill_item(copy);
          } else {
            message.fill_name(copy.id());
          }
          r = move(state, copy);
          // The message is logged only after the move has held, so an undone transfer leaves no
          // line.
          if (r != io_t::not_possible) io->log_text(message.to_string());
        }
        break;
      }
      case data::list_code::full:
        io->show_message(text_id(kStorageFullMessage), nullptr);
        // Counts as a result other than not_possible, so se001 sounds; the stuck case below keeps
        // not_possible and gets se003.
        r = io_t::done_turn_taken;
        break;
      case data::list_code::stuck:
        io->show_message(text_id(kStuckMessage), nullptr);
        break;
      default:
        break;
    }
  }
  play_cue(r == io_t::not_possible ? "se003" : "se001");
  return r;
}

}  // namespace sorvane::camp
