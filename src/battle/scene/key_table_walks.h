// Walks over the key table for the key configuration screens and the settings file. The table's
// bindings form three groups: the primaries (kinds 1 to 5), the secondaries (target repeat, kind 5,
// and kinds 6 to 13) and the shortcuts (100 to 109); the direction keys are the actions 50 to 57.
// Kind 5 names the last primary and the first secondary, and every walk visits both under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "battle/keys/key_table.h"

namespace sorvane::battle {

using binding_t = data::overlapable_t;

// Kinds 5 to 13 and 100 to 109.
bool is_bindable_kind(int kind);

// The screen's test of a binding against a code: may append the kind to out; true ends the walk.
using binding_test_t = std::function<bool(const binding_t& binding, int kind, std::vector<int>& out)>;
// The kinds bound to the code on the device (1 keyboard, 2 pad; the direction keys on either). The
// first primary, the first secondary, the shortcuts and directions 50 to 53 are compared directly;
// the other primaries and secondaries, and directions 54 to 57, go through the test, the first true
// of which ends the walk with true. Without a test every one is compared directly.
bool collect_kinds_using(const data::KEYCFG& table, int device, int code, std::vector<int>& out,
                         const binding_test_t& test = {});

// The test holds for any of the 24 bindings (primaries, secondaries, shortcuts in order).
bool any_binding(const data::KEYCFG& table, const std::function<bool(const binding_t&)>& test);
// The test holds for any primary, given with its kind.
bool any_primary(const data::KEYCFG& table, const std::function<bool(const binding_t&, int kind)>& test);
// The test holds for another binding of the kind's group (secondaries or shortcuts); false for
// other kinds.
bool conflicts_with(const data::KEYCFG& table, int kind, const std::function<bool(const binding_t&)>& test);
// The key text of the binding of the kind on the device; false when no binding has the kind.
bool text_of(const data::KEYCFG& table, int kind, int device, data::KEYCFG::text_t& out);

// The walk of the key configuration screens over what a device (1 keyboard, 2 pad) binds: the
// direction keys 50 to 57 (keyboard only), the primaries and the secondaries by kind, then the ten
// shortcuts. The visitor gets the kind and its code (keyboard key, or 1-based pad button), which it
// may change; the first true ends the walk with true.
using binding_visitor_t = std::function<bool(int kind, std::uint8_t& code)>;
bool visit_bindings(data::KEYCFG& table, int device, const binding_visitor_t& visit);

using kind_value_t = std::pair<int, std::uint32_t>;
// (kind, key word) of every binding in table order.
void write_pairs(const data::KEYCFG& table, std::vector<kind_value_t>& out);
// Sets the key word of every binding whose kind the map holds (both of kind 5); others keep theirs.
void read_pairs(data::KEYCFG& table, const std::map<int, std::uint32_t>& values);
// Sets the key words of the bindings at index and index + 1 and empties their sharing lists.
void set_pair(data::KEYCFG& table, std::size_t index, std::uint32_t first, std::uint32_t second);

}  // namespace sorvane::battle
