#include "battle/puppet/holder.h"

#include "battle/puppet/locater.h"

namespace sorvane::puppet {

std::unique_ptr<locater_t> playerless_t::locater(const std::shared_ptr<implement_t>&, const string_t&) {
  return nullptr;
}

std::unique_ptr<holder_t> null_figure_maker_t::make(int kind, const string_t&, int, int, bool) {
  if (kind == 'S' || kind == 'A' || kind == 'M') notice.Note();
  return std::make_unique<playerless_t>();
}

std::unique_ptr<holder_t> null_figure_maker_t::make_effect(int, std::int32_t, std::uint32_t, std::uint32_t) {
  notice.Note();
  return std::make_unique<playerless_t>();
}

figure_maker_slot_t& figure_maker() {
  static figure_maker_slot_t slot;
  return slot;
}

}  // namespace sorvane::puppet
