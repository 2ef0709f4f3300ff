// The root of everything that stands on a battle floor: units and floor objects ("lowers"). An
// object knows its battle (a plain back pointer; the battle owns it), its id, the actor attachment
// it hands to the interface, the btUnit record it was made from and the record in force.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "stratum/grid.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle {
class system_t;
}

namespace sorvane::battle::unit {

// Saved ids to the ids given on load.
using id_map_t = std::map<std::int32_t, std::int32_t>;

// An entry of list_for: {record id, 0, kind}.
struct list_entry_t {
  std::int32_t id = 0;
  std::int32_t zero = 0;
  std::int32_t kind = 0;
  friend bool operator==(const list_entry_t&, const list_entry_t&) = default;
};

class object_t : public std::enable_shared_from_this<object_t> {
 public:
  object_t(system_t* owner, std::int32_t id, data::unit_record_t record);
  virtual ~object_t() = default;
  object_t(const object_t&) = delete;
  object_t& operator=(const object_t&) = delete;

  // Slot 1: the object's saved record into an open object writer.
  virtual void save(vdl::writer_t& record) const;
  // Slot 2: renumbers saved ids after a load.
  virtual bool relink(const id_map_t& ids);
  // Slot 3: hands id and actor attachment to the interface (nothing when the attachment is empty).
  virtual void sync_actor();
  // Slots 4 to 6.
  virtual std::string short_name() const;
  virtual std::string full_name() const { return short_name(); }
  virtual std::string label() const;
  // Slots 7 and 8.
  virtual std::vector<list_entry_t> list_for(int kind, int arg) const;
  virtual void append_for(std::vector<list_entry_t>& out, int kind, int arg) const;
  // Slot 9.
  virtual bool can_do(int) const { return true; }
  // Slot 10.
  virtual stratum::cell_rect_t area() const = 0;
  // The area and the other share a cell.
  bool overlaps(const stratum::cell_rect_t& other) const;
  // Slot 11.
  virtual bool is_active() const { return true; }

  system_t* owner() const { return owner_; }
  std::int32_t id() const { return id_; }
  data::unit_record_t base_record() const { return base_record_; }
  data::unit_record_t record() const { return record_; }
  std::int32_t record_id() const { return record_ ? record_.id() : 0; }
  std::int32_t base_record_id() const { return base_record_ ? base_record_.id() : 0; }

  std::shared_ptr<void> attachment;

 protected:
  system_t* owner_;
  std::int32_t id_;
  data::unit_record_t base_record_;
  data::unit_record_t record_;
};

}  // namespace sorvane::battle::unit
