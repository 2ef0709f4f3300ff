/*
 * Keeps a menu cell's contents together with a revision number and a laid-out caption, both of
 * which belong to the object and not to its contents. A copy therefore starts without a layout and
 * at revision 1, a move hands the layout over, and assignment raises the target's own revision.
 * The colour setters raise it for each field that really changes. Touch is public for code that
 * writes the plain fields directly.
 */
#include "menu2/grid/grid_item.h"

#include <utility>

namespace menu2 {

D3DCOLOR DefaultItemColor = 0xFFFFFFFF, DefaultItemSelectedColor = 0xFFFFFFFF, DefaultItemDimColor = 0xFF7F7F7F;

// The mask drops the bit that the shift carries from one channel into the next: 0xFFFFFFFF becomes
// 0xFF7F7F7F.
D3DCOLOR HalfBright(D3DCOLOR argb) { return (argb & 0xFF000000u) | ((argb >> 1) & 0x007F7F7Fu); }

const std::int64_t* CMenu2Item::ValuePointer() const {
  if (const std::int64_t* i = value.get_int64()) return i;
  // The signed and unsigned forms of one width may name the same object.
  if (const std::uint64_t* u = value.get_uint64()) return reinterpret_cast<const std::int64_t*>(u);
  return nullptr;
}

void CMenu2Item::SetIndexValue(std::int64_t n) {
  if (value.kind() == any::CAny::KIND_INT64)
    value = any::CAny(n);
  else
    value = any::CAny(static_cast<std::uint64_t>(n));
}

// An id beyond the int range is cut to its low bits.
int CMenu2Item::Id() const {
  const std::int64_t* n = ValuePointer();
  return n ? static_cast<int>(*n) : 0;
}

CMenu2Item::CMenu2Item(int f, std::string text, any::CAny v)
    : caption(std::move(text)),
      colour(DefaultItemColor),
      selectedColour(DefaultItemSelectedColor),
      dimColour(DefaultItemDimColor),
      flags(f),
      value(std::move(v)) {}

// One colour serves both the normal and the selected state; the dimmed one is derived from it.
CMenu2Item::CMenu2Item(int f, std::string text, D3DCOLOR c, any::CAny v)
    : caption(std::move(text)), colour(c), selectedColour(c), dimColour(HalfBright(c)), flags(f), value(std::move(v)) {}

CMenu2Item::CMenu2Item(const CMenu2Item& o)
    : caption(o.caption),
      help(o.help),
      colour(o.colour),
      selectedColour(o.selectedColour),
      dimColour(o.dimColour),
      userValue(o.userValue),
      flags(o.flags),
      value(o.value) {}

CMenu2Item::CMenu2Item(CMenu2Item&& o) noexcept
    : caption(o.caption),
      help(o.help),
      colour(o.colour),
      selectedColour(o.selectedColour),
      dimColour(o.dimColour),
      userValue(o.userValue),
      flags(o.flags),
      value(std::move(o.value)),
      drawCache(std::move(o.drawCache)) {
  // The source has lost its value and layout, so its revision is raised for drawers that still
  // watch it.
  o.value = any::CAny();
  o.Touch();
}

CMenu2Item& CMenu2Item::operator=(const CMenu2Item& o) {
  if (this == &o) return *this;
  caption = o.caption;
  help = o.help;
  colour = o.colour;
  selectedColour = o.selectedColour;
  dimColour = o.dimColour;
  userValue = o.userValue;
  flags = o.flags;
  value = o.value;
  Touch();
  // The old layout was measured for the former caption.
  drawCache.reset();
  return *this;
}

CMenu2Item& CMenu2Item::operator=(CMenu2Item&& o) noexcept {
  if (this == &o) return *this;
  caption = std::move(o.caption);
  help = std::move(o.help);
  colour = o.colour;
  selectedColour = o.selectedColour;
  dimColour = o.dimColour;
  userValue = o.userValue;
  flags = o.flags;
  value = std::move(o.value);
  drawCache = std::move(o.drawCache);
  Touch();
  o.Touch();
  return *this;
}

// On wrapping around the counter goes to 1, so 0 never names a real revision.
void CMenu2Item::Touch() {
  if (++revision == 0) revision = 1;
}

void CMenu2Item::SetColors(D3DCOLOR c, D3DCOLOR s, D3DCOLOR d) {
  for (auto [field, v] : {std::pair{&colour, c}, std::pair{&selectedColour, s}, std::pair{&dimColour, d}}) {
    if (*field == v) continue;
    *field = v;
    Touch();
  }
}

void CMenu2Item::SetColor(D3DCOLOR argb) { SetColors(argb, argb, HalfBright(argb)); }

void CMenu2Item::SetMarkedColor() { SetColors(0xFF40FF80, 0xFF40FF80, 0xFF40FF80); }

}  // namespace menu2
