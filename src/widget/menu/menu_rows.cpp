/*
 * Builds the flags, captions and colours of menu rows as plain data, creating no grid items. The
 * row functions differ in their flags and in where the spacer goes: on both sides with
 * kPlaceMode1, in front for other labels, behind for paired values.
 */
#include "widget/menu/menu_rows.h"

#include "core/printf.h"
#include "widget/menu/menu_entries.h"

namespace sorvane::widget::menu {

namespace {
constexpr D3DCOLOR kHeaderColor = 0xFF00FFFF;
std::string padded(std::string_view caption) {
  return std::string(kSpacer) + std::string(caption) + std::string(kSpacer);
}
std::string lead(std::string_view caption) { return std::string(kSpacer) + std::string(caption); }
std::string trail(std::string_view caption) { return std::string(caption) + std::string(kSpacer); }
}  // namespace

row_spec_t item_row(std::string_view caption, D3DCOLOR color, std::uint32_t flags) {
  // The value item repeats the caller's flags without the added placement bit, and has no text or
  // colour of its own.
  return {{flags | kPlaceMode1, padded(caption), color}, {flags, "", std::nullopt}};
}

row_spec_t item_row_ex(int mode, std::string_view caption, D3DCOLOR color, std::uint32_t flags) {
  if (mode == 0) return item_row(caption, color, flags);
  // A mode other than 0 and 1 leaves the placement bits as the caller gave them.
  return {{mode == 1 ? flags | kPlaceMode2 : flags, lead(caption), color}, {flags, "", std::nullopt}};
}

row_spec_t pair_row(std::string_view label, std::string_view value, D3DCOLOR color) {
  return {{0, lead(label), color}, {kPlaceMode2, trail(value), color}};
}

row_spec_t number_pair_row(std::string_view label) {
  const std::string spacer(kSpacer);
  return {{0, lead(label), 0xFFFFFFFF}, {kPlaceMode2, sorvane::format("%d%s", -1, spacer.c_str()), 0xFFFFFFFF}};
}

row_spec_t header_row(std::string_view caption, D3DCOLOR color) {
  // 0x1A with the placement bit makes 0x1001A; the empty second spec leaves the value without
  // flags, text or colour.
  return {{kHeaderFlags | kPlaceMode1, padded(caption), color}, {}};
}

row_spec_t header_mode_row(int mode, std::string_view caption) {
  if (mode == 0) return header_row(caption, kHeaderColor);
  return {{mode == 1 ? kHeaderFlags | kPlaceMode2 : kHeaderFlags, lead(caption), kHeaderColor}, {}};
}

row_spec_t header_pair_row(std::string_view label, std::string_view value) {
  return {{kHeaderFlags, lead(label), kHeaderColor}, {kHeaderFlags | kPlaceMode2, trail(value), kHeaderColor}};
}

}  // namespace sorvane::widget::menu
