// The btPuppet document: a file read into the puppet table, then every figure it names made as a
// puppet without a player, each of its motions requested, played directly and stepped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/puppet/puppet.h"
#include "battle/puppet/puppet_document.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "vlib/file_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  vdl::set_data_file_loader([&](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return file; });
  sorvane::puppet::puppet_table_t table;
  sorvane::data::load_puppet_table(table);

  sorvane::core::core_t core;
  sorvane::render::container_t render_list;
  sorvane::Interface::field_context_t context(core, render_list);
  sorvane::advancer::step_t step;
  step.dt = step.running_dt = 0.05;
  step.running = true;
  int figures = 0;
  for (const auto& [kind, entries] : table.kinds()) {
    for (const auto& [name, entry] : entries) {
      if (++figures > 16) break;
      sorvane::puppet::puppet_t puppet(context, kind, name, 1.0f, false, false);
      int motions = 0;
      for (const auto& [motion, inf] : entry.motions) {
        if (++motions > 16) break;
        auto request = puppet.play(motion, motions, motions % 2 == 0);
        puppet.body().advance(step);
        puppet.body().play_direct(motion, 0, 0.1);
        puppet.body().advance(step);
        (void)puppet.length(motion);
        puppet.body().prepare();
      }
    }
  }
  vdl::set_data_file_loader(nullptr);
  return 0;
}
