// Things lying on a cell of the floor without being units ("lowers"): items and traps, and plain
// floor objects. The battle keeps them in its list and in the lower index.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/unit/object.h"
#include "data/state/item.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle::unit {

class lower_t : public object_t {
 public:
  lower_t(system_t* owner, std::int32_t id, data::unit_record_t record, int x, int z)
      : object_t(owner, id, record), x(x), z(z) {}

  void save(vdl::writer_t& record) const override;
  stratum::cell_rect_t area() const override { return {x, z, x + 1, z + 1}; }

  int x;
  int z;
};

class litem_t : public lower_t {
 public:
  litem_t(system_t* owner, std::int32_t id, const data::item_t& item, int x, int z)
      : lower_t(owner, id, item.record(), x, z), item(item) {}
  litem_t(system_t* owner, std::int32_t id, data::unit_record_t record, const data::item_t& item, int x, int z)
      : lower_t(owner, id, record, x, z), item(item) {}

  void save(vdl::writer_t& record) const override;
  // The item's name, its name with its parts, and its long name.
  std::string short_name() const override;
  std::string full_name() const override;
  std::string label() const override;

  data::item_t item;
};

class ltrap_t : public lower_t {
 public:
  static constexpr std::int32_t unlimited = 0x7FFFFFFF;

  // What a trap carries besides its lower part: the hidden flag ("ext"), the remaining uses ("rem")
  // and its number ("no").
  struct fields_t {
    bool ext = false;
    std::int32_t rem = unlimited;
    std::int32_t no = 0;
  };
  // A new trap's fields: ext from bit 0 of the record's byte 71, the remaining uses from offset 40
  // when the int at offset 20 is 5 (else unlimited), and the creator's number.
  static fields_t fresh_fields(const data::unit_record_t& record, std::int32_t no);

  // ext and the remaining uses from the trap's record; no from the creator.
  ltrap_t(system_t* owner, std::int32_t id, data::unit_record_t record, int x, int z, std::int32_t no);

  void save(vdl::writer_t& record) const override;
  std::string full_name() const override;

  bool ext = false;
  std::int32_t rem = unlimited;
  std::int32_t no = 0;
};

// A lower made back from its saved record, with the saved id handed back for the loader's map (0
// and no lower when the record names no btUnit record).
struct loaded_lower_t {
  std::shared_ptr<lower_t> lower;
  std::int32_t saved_id = 0;
};
loaded_lower_t load_lower(system_t& battle, const vdl::node_t& record);

}  // namespace sorvane::battle::unit
