/*
 * Builds the key names in the operation guide's lines. layout_lines is the outermost step:
 * related_messages tells it which other messages belong to the line, guide_key_text supplies the
 * text of each, and the parts are put together with " / " and " + ". guide_key_text turns a
 * message into action numbers and reads their names through key_name from the slot that key_config
 * holds, with the btText variant as its fallback. No text is kept between calls, so each call asks
 * the configuration again.
 */
#include "battle/interface/key_texts.h"

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "battle/interface/pad_names.h"
#include "battle/text/bt_text.h"
#include "device/input/di_application.h"

namespace sorvane::Interface {
namespace {

constexpr int keyboard_kind = 2;
constexpr int pad_kind = 3;

// The texts with " / " between each two of them, an empty one keeping its place.
text_t joined(const std::vector<text_t>& texts, bool wrap) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) out += " / ";
    out += texts[i].view();
  }
  // The parentheses keep a list together as one operand when layout_lines puts " + " beside it.
  if (wrap && texts.size() > 1) out = "(" + out + ")";
  return text_t::create(out);
}

// The four main direction keys (left, up, right, down) on the keyboard: one word when each name is
// one byte long, else a list.
text_t direction_keys(bool wrap) {
  std::vector<text_t> names;
  bool single_bytes = true;
  // The order of the actions is the order of the letters: names A, W, D and S give "AWDS". A name
  // that is empty or longer than one byte switches the whole result to the list form.
  for (const int action : {51, 50, 53, 52}) {
    names.push_back(key_name(1, action));
    single_bytes = single_bytes && names.back().length() == 1;
  }
  if (!single_bytes) return joined(names, wrap);
  std::string word;
  for (const text_t& name : names) word += name.view();
  return text_t::create(word);
}

// The alternative and combined messages of a guide message (0: none).
struct related_t {
  int combined = 0;
  int alternative = 0;
};

// The braces hold the combined message first, then the alternative. Message 348 gives {347, 350},
// which layout_lines turns into key(1) / key(3) + key(2).
related_t related_messages(int message, int input_kind, int mode) {
  if (mode == 0 || (input_kind != keyboard_kind && input_kind != pad_kind)) return {};
  if (message == 348) return {347, 350};
  if (message == 350 || message == 351 || message == 352) return {349, 0};
  return {};
}

}  // namespace

ServiceSlot<key_config_t, null_key_config_t>& key_config() {
  static ServiceSlot<key_config_t, null_key_config_t> slot;
  return slot;
}

text_t key_name(int device, int action) { return key_config()->key_text(device, action); }

text_t join_key_names(const text_t& first, const text_t& second, const text_t& third, bool wrap) {
  std::vector<text_t> taken;
  for (const text_t* text : {&first, &second, &third}) {
    if (text->empty()) continue;
    bool repeated = false;
    // Repeats are found by text, not by action, and the first one stays: "Z", "X", "Z" with wrap
    // gives "(Z / X)".
    for (const text_t& earlier : taken) repeated = repeated || earlier.view() == text->view();
    if (!repeated) taken.push_back(*text);
  }
  return joined(taken, wrap);
}

text_t guide_key_text(int message, int input_kind, bool wrap) {
  // Fetched before the kind is checked because it answers for other input kinds, for messages
  // without a case, and for 349 on a pad or with an empty first slot.
  const text_t variant = battle::bt_text_at(0, message, input_kind);
  if (input_kind != keyboard_kind && input_kind != pad_kind) return variant;
  const int device = input_kind == keyboard_kind ? 1 : 2;
  const auto key = [device](int action) { return key_name(device, action); };
  switch (message) {
    case 347:
      return key(2);
    case 348:
      return key(3);
    case 350:
      return key(1);
    case 351:
      return key(4);
    case 352:
      return key(5);
    case 349:
      if (device == 1 && key_config()->first_slot_word() != empty_key_slot) return direction_keys(wrap);
      return variant;
    case 353:
      if (device == 1) return join_key_names(key(6), battle::bt_text(5, 1), text_t(), wrap);
      return key(6);
    case 354:
      return join_key_names(key(11), key(12), key(13), wrap);
    case 355:
      return join_key_names(key(7), key(8), text_t(), wrap);
    case 356:
      return join_key_names(key(9), key(10), text_t(), wrap);
    default:
      return variant;
  }
}

text_t layout_lines(int input_kind, int mode, bool first_only, int message) {
  const related_t related = related_messages(message, input_kind, mode);
  text_t text = guide_key_text(message, input_kind, related.combined != 0);
  if (text.empty()) return text_t::from_cstr("-");
  const bool pad_names = input_kind == pad_kind && DIApplication::Instance().PadPresent();
  const text_t alternative = related.alternative ? guide_key_text(related.alternative, input_kind, false) : text_t();
  // Mode 1 asks for the combined part as kind 0, so guide_key_text returns the btText variant
  // instead of bound keys.
  const text_t combined =
      related.combined ? guide_key_text(related.combined, mode == 1 ? 0 : input_kind, true) : text_t();

  if (!first_only && !pad_names) {
    std::string line(text.view());
    if (!alternative.empty()) line = std::string(alternative.view()) + " / " + line;
    if (!combined.empty()) line += " + " + std::string(combined.view());
    return text_t::create(line);
  }
  std::wstring line = to_regex_text(text);
  // Cut before the other parts are added, so that their separators survive: "A / B" becomes "A",
  // and with alternative "C" the line reads "C / A".
  if (first_only) line = std::regex_replace(line, std::wregex(L"\\s*/.+"), L"");
  if (!alternative.empty()) line = to_regex_text(alternative) + L" / " + line;
  if (!combined.empty()) line += L" + " + to_regex_text(combined);
  // Applied last, so that the alternative and combined parts get the pad's names too.
  if (pad_names) apply_pad_names(line);
  return from_regex_text(line);
}

}  // namespace sorvane::Interface
