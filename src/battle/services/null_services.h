// The null objects of the services the battle calls in the subsystems around it, in place while
// the owning part is not (a run that starts the battle alone, as the battle's tests do, or before
// the part starts): each answers as an absent service would (nodes that have already ended, no
// actor fading, no camp opened, no 3D layer work) and logs once, on its first use, that the part is
// not in this run. The interface's null object is also what the battle interface falls back on for
// a layer that is not the battle's core. One notice per service serves every battle of the process.
#pragma once

#include "battle/services/camp.h"
#include "battle/services/interface.h"
#include "battle/services/scene_parts.h"
#include "core/absent_part_notice.h"

namespace sorvane::battle {

// A node that has ended already, as an absent subsystem's order.
Interface::node_ptr ended_node();

class null_interface_maker_t final : public Interface::interface_maker_t {
 public:
  std::unique_ptr<Interface::interface_t> create(core::has_3d_t& layer_3d, core::has_adv_t& scope,
                                                 stratum::stratum_t& grid) override;
  AbsentPartNotice interface_notice{"battle interface"};
  AbsentPartNotice actors_notice{"battle actors and puppets"};
};

class null_camp_t final : public camp::camp_service_t {
 public:
  bool open_camp() override { return notice.Answer(false); }
  std::weak_ptr<void> open_from_battle(std::int32_t, std::int32_t, std::shared_ptr<camp::io_t>) override {
    notice.Note();
    return {};
  }
  bool open_storage() override { return notice.Answer(false); }
  bool open_delivery() override { return notice.Answer(false); }
  bool open_refinery() override { return notice.Answer(false); }
  bool open_barn() override { return notice.Answer(false); }
  bool open_shop(const std::vector<std::int32_t>&) override { return notice.Answer(false); }
  bool open_shop_mode2(const std::vector<std::int32_t>&) override { return notice.Answer(false); }
  void notify_switch_player(std::int32_t) override { notice.Note(); }
  AbsentPartNotice notice{"camp"};
};

class null_scene_parts_maker_t final : public scene_parts_maker_t {
 public:
  std::unique_ptr<layer_3d_t> make_layer_3d() override;
  std::unique_ptr<script_scope_t> open_scope() override;
  void refresh_input_devices() override { input_notice.Note(); }
  AbsentPartNotice layer_notice{"battle 3D layer"};
  AbsentPartNotice scope_notice{"battle script scope"};
  AbsentPartNotice input_notice{"input device refresh of the battle"};
};

}  // namespace sorvane::battle
