// The texts of the operation guide that name keys and buttons: the key configuration as these texts
// read it, the key text of one guide message for an input kind, a few key names joined, and the
// guide line of a message with its alternative and combined keys.
#pragma once

#include <cstdint>

#include "core/absent_part_notice.h"
#include "core/basic_string.h"
#include "core/service_slot.h"

namespace sorvane::Interface {

using text_t = basic_string_t<char>;

// The key word of the key configuration's first binding slot while it is empty.
inline constexpr std::uint32_t empty_key_slot = 0xD0CDC8CB;

// The key configuration: the name of the key (device 1) or pad button (device 2) bound to an
// action, null when none is; and the key word of its first binding slot.
class key_config_t {
 public:
  virtual ~key_config_t() = default;
  virtual text_t key_text(int device, int action) = 0;
  virtual std::uint32_t first_slot_word() = 0;
};

// Until the battle's key configuration fills the slot: no key has a name and the first slot is
// empty.
class null_key_config_t final : public key_config_t {
 public:
  text_t key_text(int, int) override { return notice.Answer(text_t()); }
  std::uint32_t first_slot_word() override { return notice.Answer(empty_key_slot); }
  AbsentPartNotice notice{"key configuration"};
};

ServiceSlot<key_config_t, null_key_config_t>& key_config();

// The name of the key or button bound to the action (device 1 keyboard, 2 pad).
text_t key_name(int device, int action);

// The texts in order, null ones and repeats left out, joined with " / "; with wrap and more than one
// taken, in parentheses.
text_t join_key_names(const text_t& first, const text_t& second, const text_t& third, bool wrap);

// The key text of a guide message for an input kind (2 keyboard, 3 pad: the bound keys of messages
// 347 to 356; otherwise the message's btText variant of that kind); null when there is none.
text_t guide_key_text(int message, int input_kind, bool wrap);

// The guide line of a message for an input kind: its key text, with mode set its alternative keys in
// front and its combined keys behind; "-" when the message has no text. first_only keeps of each
// line what stands before its first slash; on a pad the pad's own button names replace the generic
// ones.
text_t layout_lines(int input_kind, int mode, bool first_only, int message);

}  // namespace sorvane::Interface
