/*
 * Implements bit operations on Lua numbers. Operands are reduced to 32 unsigned bits by ToBits,
 * while shift and rotate counts go through ToDisplacement, which keeps their sign. Argument checks
 * come first and end in a Lua error. The result is then pushed as a boolean, unsigned or signed:
 * band, bor, bxor, the shifts and the rotates push unsigned, while bnot, extract, replace and the
 * flag words push signed, so the same bits may reach a script as 4294967295 or as -1.
 */
#include "script/bit_libraries.h"

#include <cmath>
#include <limits>

namespace {

using bits_t = std::uint32_t;

// 2^32 is exact as a double, so the remainder taken with it in ToBits is exact too.
constexpr double kTwoTo32 = 4294967296.0;

// Every function reads its arguments, empties the stack and leaves its one result.
int PushUnsigned(lua_State* L, bits_t value) {
  lua_settop(L, 0);
  lua_pushnumber(L, static_cast<lua_Number>(value));
  return 1;
}

// The bits are read as two's complement: 0xFFFFFFFF arrives in the script as -1.
int PushSigned(lua_State* L, bits_t value) {
  lua_settop(L, 0);
  lua_pushinteger(L, static_cast<lua_Integer>(static_cast<std::int32_t>(value)));
  return 1;
}

int PushBoolean(lua_State* L, bool value) {
  lua_settop(L, 0);
  lua_pushboolean(L, value ? 1 : 0);
  return 1;
}

// An empty range (first above last) passes, which FlagArgs relies on when there is a single mask.
// Strings that convert to numbers pass as well, as lua_isnumber accepts them.
bool AreNumbers(lua_State* L, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (!lua_isnumber(L, i)) return false;
  }
  return true;
}

bits_t Arg(lua_State* L, int index) { return ToBits(lua_tonumber(L, index)); }

// band, bor, bxor and btest: one or more numbers folded with one operation.
template <class Op>
bool Fold(lua_State* L, Op op, bits_t& result) {
  const int count = lua_gettop(L);
  // At least one argument is needed, since the fold starts from the first one; a lone argument
  // comes back as its own 32 bits.
  if (count < 1 || !AreNumbers(L, 1, count)) return false;
  result = Arg(L, 1);
  for (int i = 2; i <= count; ++i) result = op(result, Arg(L, i));
  return true;
}

int BitNot(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return luaL_error(L, "bit32.bnot: invalid arguments.");
  return PushSigned(L, ~Arg(L, 1));
}

int BitAnd(lua_State* L) {
  bits_t r = 0;
  if (!Fold(
          L, [](bits_t a, bits_t b) { return a & b; }, r))
    return luaL_error(L, "bit32.%s: invalid arguments.", "band");
  return PushUnsigned(L, r);
}

int BitOr(lua_State* L) {
  bits_t r = 0;
  if (!Fold(
          L, [](bits_t a, bits_t b) { return a | b; }, r))
    return luaL_error(L, "bit32.%s: invalid arguments.", "bor");
  return PushUnsigned(L, r);
}

int BitXor(lua_State* L) {
  bits_t r = 0;
  if (!Fold(
          L, [](bits_t a, bits_t b) { return a ^ b; }, r))
    return luaL_error(L, "bit32.%s: invalid arguments.", "bxor");
  return PushUnsigned(L, r);
}

// True when a bit is set in all arguments at once: 6 and 9 share none and give false.
int BitTest(lua_State* L) {
  bits_t r = 0;
  if (!Fold(
          L, [](bits_t a, bits_t b) { return a & b; }, r))
    return luaL_error(L, "bit32.btest: invalid arguments.");
  return PushBoolean(L, r != 0);
}

// The two-argument operations: x and a displacement.
bool TwoArgs(lua_State* L, bits_t& x, std::int32_t& d) {
  if (lua_gettop(L) != 2 || !AreNumbers(L, 1, 2)) return false;
  x = Arg(L, 1);
  d = ToDisplacement(lua_tonumber(L, 2));
  return true;
}

// Masking the count with 31 also handles negative ones: -1 becomes 31, which is one step to the
// right. Count 0 is kept apart because x >> 32 is undefined for a 32-bit value.
bits_t RotateLeft(bits_t x, std::int32_t d) {
  const unsigned n = static_cast<unsigned>(d) & 31u;
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}

// Has to be asked before any shift: counts of 32 or more are undefined in C++, and negating -2^31
// would overflow.
bool OutOfShiftRange(std::int32_t d) { return d > 31 || d < -31; }

bits_t ShiftLeft(bits_t x, std::int32_t d) {
  if (OutOfShiftRange(d)) return 0;
  return d >= 0 ? x << d : x >> -d;
}

int LeftRotate(lua_State* L) {
  bits_t x;
  std::int32_t d;
  if (!TwoArgs(L, x, d)) return luaL_error(L, "bit32.%s: invalid arguments.", "lrotate");
  return PushUnsigned(L, RotateLeft(x, d));
}

// The count is negated as unsigned, because -2^31 has no positive counterpart as a signed value.
int RightRotate(lua_State* L) {
  bits_t x;
  std::int32_t d;
  if (!TwoArgs(L, x, d)) return luaL_error(L, "bit32.%s: invalid arguments.", "rrotate");
  // Rotating right by d is rotating left by -d (modulo 32).
  return PushUnsigned(L, RotateLeft(x, static_cast<std::int32_t>(0u - static_cast<bits_t>(d))));
}

int LeftShift(lua_State* L) {
  bits_t x;
  std::int32_t d;
  if (!TwoArgs(L, x, d)) return luaL_error(L, "bit32.%s: invalid arguments.", "lshift");
  return PushUnsigned(L, ShiftLeft(x, d));
}

int RightShift(lua_State* L) {
  bits_t x;
  std::int32_t d;
  if (!TwoArgs(L, x, d)) return luaL_error(L, "bit32.%s: invalid arguments.", "rshift");
  if (OutOfShiftRange(d)) return PushUnsigned(L, 0);
  // A negative count shifts the other way: rshift(1, -4) gives 16.
  return PushUnsigned(L, d >= 0 ? x >> d : x << -d);
}

int ArithmeticRightShift(lua_State* L) {
  bits_t x;
  std::int32_t d;
  if (!TwoArgs(L, x, d)) return luaL_error(L, "bit32.%s: invalid arguments.", "arshift");
  const bool negative = (x & 0x80000000u) != 0;
  // Past 31 places only copies of the top bit remain, so a set top bit gives all ones. Counts
  // below -31 push everything out to the left and give 0.
  if (OutOfShiftRange(d)) return PushUnsigned(L, d > 0 && negative ? 0xFFFFFFFFu : 0u);
  if (d < 0) return PushUnsigned(L, x << -d);
  // Shift in copies of the top bit.
  const bits_t shifted = x >> d;
  // For x = 0x80000000 and d = 4 the shifted value is 0x08000000, the fill is 0xF0000000 and the
  // result 0xF8000000.
  const bits_t fill = negative && d > 0 ? ~(0xFFFFFFFFu >> d) : 0u;
  return PushUnsigned(L, shifted | fill);
}

// The range checks of extract and replace: the error text, or null when field and width fit.
const char* FieldError(bits_t field, bits_t width, bool replace) {
  // A negative field is refused here too, as -1 has become 0xFFFFFFFF.
  if (field >= 32) {
    return replace ? "bit32.replace: out of range. field >= 32" : "bit32.extract: out of range. field >= 32";
  }
  // field + width - 1 compared as unsigned 32-bit (so width 0 at field 0 is refused). A width above
  // 32 would wrap that sum back into range and is refused as well.
  if (field + width - 1u >= 32u || width > 32u) {
    return replace ? "bit32.replace: out of range. (field + width) >= 32"
                   : "bit32.extract: out of range. (field + width) >= 32";
  }
  return nullptr;
}

// Width 32 is taken apart because 1u << 32 is undefined; width 8 gives 0xFF.
bits_t FieldMask(bits_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

int Extract(lua_State* L) {
  const int count = lua_gettop(L);
  if (count < 2 || count > 3 || !AreNumbers(L, 1, count)) return luaL_error(L, "bit32.extract: invalid arguments.");
  const bits_t n = Arg(L, 1);
  const bits_t field = Arg(L, 2);
  const bits_t width = count == 3 ? Arg(L, 3) : 1u;
  if (const char* error = FieldError(field, width, false)) return luaL_error(L, "%s", error);
  // extract(0xABCD, 4, 8) shifts to 0xABC and masks to 0xBC, which is 188. Only a width of 32 can
  // give a negative result.
  return PushSigned(L, (n >> field) & FieldMask(width));
}

int Replace(lua_State* L) {
  const int count = lua_gettop(L);
  if (count < 3 || count > 4 || !AreNumbers(L, 1, count)) return luaL_error(L, "bit32.replace: invalid arguments.");
  const bits_t n = Arg(L, 1);
  const bits_t v = Arg(L, 2);
  const bits_t field = Arg(L, 3);
  const bits_t width = count == 4 ? Arg(L, 4) : 1u;
  if (const char* error = FieldError(field, width, true)) return luaL_error(L, "%s", error);
  const bits_t mask = FieldMask(width) << field;
  // Bits of v beyond the width are cut by the mask: replace(0xFFFF, 0, 4, 8) has mask 0xFF0 and
  // gives 0xF00F.
  return PushSigned(L, ((v << field) & mask) | (n & ~mask));
}

// flag32: the flag word at 1, the masks from `first_mask` on, combined by OR. The first mask is
// taken without a type check (a non-number counts as 0); the later ones must be numbers.
bool FlagArgs(lua_State* L, int first_mask, bits_t& flags, bits_t& masks) {
  const int count = lua_gettop(L);
  if (count < first_mask || !lua_isnumber(L, 1) || !AreNumbers(L, first_mask + 1, count)) return false;
  flags = Arg(L, 1);
  masks = Arg(L, first_mask);
  for (int i = first_mask + 1; i <= count; ++i) masks |= Arg(L, i);
  return true;
}

int FlagUp(lua_State* L) {
  bits_t flags, masks;
  if (!FlagArgs(L, 2, flags, masks)) return luaL_error(L, "flag32.%s: invalid arguments.", "up");
  return PushSigned(L, flags | masks);
}

int FlagDown(lua_State* L) {
  bits_t flags, masks;
  if (!FlagArgs(L, 2, flags, masks)) return luaL_error(L, "flag32.%s: invalid arguments.", "down");
  return PushSigned(L, flags & ~masks);
}

int FlagSet(lua_State* L) {
  bits_t flags, masks;
  if (!FlagArgs(L, 3, flags, masks)) return luaL_error(L, "flag32.%s: invalid arguments.", "set");
  // The switch at position 2 follows Lua's truth rule, so the number 0 counts as on.
  const bool on = lua_toboolean(L, 2) != 0;
  return PushSigned(L, on ? flags | masks : flags & ~masks);
}

int FlagTest(lua_State* L) {
  bits_t flags, masks;
  if (!FlagArgs(L, 2, flags, masks)) return luaL_error(L, "flag32.%s: invalid arguments.", "test");
  // One common bit is enough: flags 1 with mask 3 gives true.
  return PushBoolean(L, (flags & masks) != 0);
}

const luaL_Reg kBit32[] = {
    {"bnot", BitNot},         {"band", BitAnd},
    {"bor", BitOr},           {"bxor", BitXor},
    {"btest", BitTest},       {"lrotate", LeftRotate},
    {"rrotate", RightRotate}, {"lshift", LeftShift},
    {"rshift", RightShift},   {"arshift", ArithmeticRightShift},
    {"extract", Extract},     {"replace", Replace},
    {nullptr, nullptr},
};

const luaL_Reg kFlag32[] = {
    {"up", FlagUp}, {"down", FlagDown}, {"set", FlagSet}, {"test", FlagTest}, {nullptr, nullptr},
};

void RegisterTable(lua_State* L, const char* name, const luaL_Reg* functions) {
  lua_newtable(L);
  // Stops at the entry with a null name, so both lists must end with one.
  for (const luaL_Reg* f = functions; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, -2, f->name);
  }
  // Storing the table also pops it, which leaves the stack as it was.
  lua_setfield(L, LUA_GLOBALSINDEX, name);
}

}  // namespace

std::uint32_t ToBits(lua_Number number) {
  // Must come first: the remainder of an infinity is NaN, and converting NaN to an integer is
  // undefined.
  if (!std::isfinite(number)) return 0;
  // The low 32 bits of the truncated whole number, taken exactly for every magnitude.
  double low = std::fmod(std::trunc(number), kTwoTo32);
  // fmod keeps the sign of its first argument, so -1 stays -1 and becomes 4294967295 here, before
  // the conversion to unsigned.
  if (low < 0) low += kTwoTo32;
  return static_cast<std::uint32_t>(low);
}

std::int32_t ToDisplacement(lua_Number number) {
  const double t = std::trunc(number);
  // Written as a negated range test so that NaN, which fails every comparison, is caught as well.
  if (!(t >= std::numeric_limits<std::int32_t>::min() && t <= std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}

void RegisterBitLibraries(lua_State* state) {
  RegisterTable(state, "bit32", kBit32);
  RegisterTable(state, "flag32", kFlag32);
}
