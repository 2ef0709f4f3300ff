// The facilities a camp is opened for: the full camp, the shop, the refinery, the storage, the
// delivery box, the barn and the skill-shortcut editor. Each chooses its panels and its first
// screen, lists the commands of its top menu and tells the script what happened when it closes.
#pragma once

#include <cstdint>
#include <vector>

#include "camp/facilitator.h"
#include "data/query/camp_io.h"
#include "data/records.h"

namespace sorvane::camp {

// Top-menu colours.
inline constexpr D3DCOLOR kCommandWhite = 0xFFFFFFFF;
inline constexpr D3DCOLOR kCommandYellow = 0xFFFFFF00;
inline constexpr D3DCOLOR kCommandGrey = 0xFF808080;

// The full camp, between floors or over a running battle. Made by a script, it steps the script
// beneath itself and stores "Result" when it closes: 0 left, 1 save chosen, 2 load chosen. Making
// one switches the frames' blurred background on for the rest of the run.
class camp_t final : public static_youkon_facilitator_t {
 public:
  explicit camp_t(bool by_script);
  ~camp_t() override;
  camp_t(const camp_t&) = delete;
  camp_t& operator=(const camp_t&) = delete;

  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;
  // The full camp's command menu keeps no help balloon up.
  bool has_command_help() const override { return false; }
  // The floor objects under the player when there are any.
  const data::floor_objects_t* pending_result() const override;
  void clear_result() override;

  std::int32_t result = 0;
  data::floor_objects_t floor_items;
};

// A shop (mode 0) or an exchange (modes 1 and 2, selling only). Its two flags are the shop's side of
// the trade: `sold` when the player bought its goods, `bought` when it bought the player's
// belongings. "Result" on closing: 2 when the shop bought, plus 1 when it sold. So a player who only
// bought leaves 1, one who only sold leaves 2: the flags are named for the shop, whose sell list is
// the player's buying, and scripts read "Result" that way.
class shop_t final : public dynamic_money_facilitator_t {
 public:
  // The goods: item ids above 0xFFFFFF directly, other ids as rows of btShop (mode 0) or btExchange
  // (modes 1, 2); each record once, by row.
  shop_t(int mode, const std::vector<std::int32_t>& ids);
  ~shop_t() override;
  shop_t(const shop_t&) = delete;
  shop_t& operator=(const shop_t&) = delete;

  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;

  std::int32_t mode = 0;
  std::uint8_t sold = 0;
  std::uint8_t bought = 0;
  std::vector<data::unit_record_t> goods;
};

// The refinery. "Result" on closing: 1 when a refinement changed the money, else 0.
class refinery_t final : public dynamic_money_facilitator_t {
 public:
  refinery_t();
  ~refinery_t() override;
  refinery_t(const refinery_t&) = delete;
  refinery_t& operator=(const refinery_t&) = delete;

  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;

  std::uint8_t refined = 0;
};

class storage_t final : public static_money_facilitator_t {
 public:
  storage_t();
  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;
};

class delivery_t final : public static_money_facilitator_t {
 public:
  delivery_t();
  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;
};

class barn_t final : public dynamic_youkon_facilitator_t {
 public:
  barn_t();
  void fill_commands(io_t& io, bool several_players, const sink_t& sink) override;
};

// The skill-shortcut editor for one slot (0 to 9), opened from the battle.
class shortcut_t final : public facilitator_t {
 public:
  explicit shortcut_t(std::int32_t shortcut_slot) : slot(shortcut_slot) {}
  void start(system_t& system) override;

  std::int32_t slot = 0;
};

}  // namespace sorvane::camp
