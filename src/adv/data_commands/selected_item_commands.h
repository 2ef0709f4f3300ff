// The script commands that read and change the selected item, make a detached item and roll the
// attributes of a selected weapon or protector; 0x80000000 as an id argument of the record queries
// stands for the selected item's kind.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::data::lua {

bool has_select_item();
void unselect_item();
std::int32_t get_select_item_id();
std::int32_t get_select_item_group();
std::int32_t get_select_item_index();
std::string get_select_item_short_name();
std::string get_select_item_long_name();

// The flags word exchanged with scripts: the item's flags with bit 8 and bits 10 to 16 telling which
// appended values (1, then 3 to 9) it holds. Read as a signed word, so that it goes back unchanged
// through the int argument of the setter.
std::int32_t get_select_item_flags();
// The flags word a new item of the kind would show (equipment, identified from the start, always
// cursed, and for weapons and protectors the values its own passives carry).
std::int32_t get_select_item_static_flags(std::int32_t id);
std::int32_t get_select_item_type();
std::int32_t get_select_item_stack_init(std::int32_t id);
std::int32_t get_select_item_stack_limit(std::int32_t id);
std::int32_t get_select_item_appends_limit(std::int32_t id);
std::int32_t get_select_item_stack();
double get_select_item_rot();
std::int32_t get_select_item_level();
std::int32_t get_select_item_owner();
std::int32_t get_select_item_appends();

bool set_select_item_stack(std::int32_t count);
bool set_select_item_rot(float rot);
bool set_select_item_level(std::int32_t level);
// Bits of the mask 0x0001FD5F are kept from the item, the others come from the argument; for
// equipment the appended values are set anew from bit 8 and bits 10 to 16.
bool set_select_item_flags(std::int32_t flags);
// Weapons and protectors only, and a btFloor record of that id: new appended values, curse and
// refinement rolled for the floor from this command's own random state.
bool roll_selected_equipment(std::int32_t floor);
// A detached item of the id (false, and nothing selected, without a btUnit record).
bool make_item(std::int32_t id, std::int32_t stack, std::int32_t level, std::int32_t flags);

}  // namespace sorvane::data::lua
