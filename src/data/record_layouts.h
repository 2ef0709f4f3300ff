// The stored layouts of the fixed-record tables, as one table of field definitions per record
// type. The record views read their offsets from here (at compile time), the table compiler
// (vdlc, for sources beginning with "table") writes records by these names, and docs/record-layouts.md is generated
// from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorvane::data {

// text: `count` bytes of zero-padded characters (the last byte stays 0).
enum class field_type : std::uint8_t { i8, u8, i16, u16, i32, u32, f32, f64, text };

// A field of a record: `count` elements of `type`, `stride` bytes apart, the first at `offset`.
struct field_def_t {
  // field_offset compares this name exactly and takes the first match, so a name used twice in one
  // table would hide the later entry. Readings that share bytes therefore have names of their own,
  // as price and trap_kind do at offset 20 of unit_fields.
  std::string_view name;
  // Counted in bytes from the start of the record. Offsets may repeat or overlap within a table,
  // because some bytes read differently depending on another field, and they need not be multiples
  // of the type's width: extra_rate of btFloor is a float at 70.
  std::uint16_t offset;
  field_type type;
  // Where several fields cover the same bytes, this text names the records the reading holds for
  // ("units:", "traps:", "kind 15 only"). Code that reads such a field has to test that condition
  // first.
  std::string_view meaning;
  // For text this is the size of the field in bytes, final zero included. The name of btVoice has
  // 40, so it fills bytes 4 to 43 and ends exactly at the record size of 44.
  std::uint16_t count = 1;
  // Element i lies at offset + i * stride. The unit field stat starts at 44 with stride 4, so its
  // element 4 is at 60. A stride larger than the element interleaves several fields into entries,
  // as the stride of 12 does in master_fields. Single values leave it at 0.
  std::uint16_t stride = 0;
};

// Ties a table's data name to its record size and field list. One layout can stand for several
// tables of the same shape, so the number of layouts is smaller than the number of tables in the
// catalogue of record_tables.cpp.
struct layout_def_t {
  std::string_view table;        // the data name of the first table of this layout
  // Plain text that the compiler does not check against the real type, so renaming a record type
  // in code means changing the string here by hand.
  std::string_view record_type;  // the record type in code
  // catalogue_t in record_tables.cpp gives the same size again as a literal, and record_table_t
  // steps through the records with that one. The two have to change together, or the offsets
  // described here no longer match the records handed out.
  std::uint16_t size;            // record size in bytes
  // A view that owns nothing. It points at the constexpr arrays below, which exist for the whole
  // run, so a layout can be copied freely; a span over a temporary list would dangle.
  std::span<const field_def_t> fields;
  // Left empty where there is nothing to add, as for btImage and btRemover.
  std::string_view note;  // what the layout leaves to other readers
};

// Receives the type alone, so count and stride cannot enter the result. The extent of a repeated
// field is (count - 1) * stride plus the width of one element: stat of btUnit takes 4 * 4 + 4 = 20
// bytes, 44 to 63, and row follows at 64.
std::size_t field_width(field_type type);
std::string_view field_type_name(field_type type);

// The offset of a named field; a name that is not defined fails the compile.
consteval std::uint16_t field_offset(std::span<const field_def_t> fields, std::string_view name) {
  // A linear walk costs nothing at run time, since a consteval function is evaluated by the
  // compiler. The result is the offset of element 0; for a repeated field the caller adds index *
  // stride itself.
  for (const field_def_t& f : fields)
    if (f.name == name) return f.offset;
  // Reaching a throw ends constant evaluation, and a consteval call has to be a constant, so a
  // misspelt name becomes a compile error at the call. The exception can never be raised at run
  // time.
  throw "no such field";
}

// clang-format off
inline constexpr field_def_t unit_fields[] = {
    {"id", 0, field_type::i32, "object id; its top byte is the class"},
    {"rule4", 4, field_type::i32, "read by the battle rules (summons, item forgetting)"},
    {"family", 8, field_type::i32, "family id: groups kinds for display; the btImage key of the item's icon when not 0"},
    {"kind", 12, field_type::i32, "1 valet race; 6 to 11 items (7 weapon, 8 protector, 9 accessory; 6, 10, 11 stackable)"},
    {"rule16", 16, field_type::i32, "read by the battle rules (attack value, warps, recalls, drops); units: size in cells"},
    {"price", 20, field_type::i32, "items: low 21 bits, sign-extended, are the price unit; units: the weapon mask"},
    {"trap_kind", 20, field_type::i32, "traps: 5 counts the trap's uses"},
    {"class_bits", 24, field_type::i32, "stackable items: stack maximum; weapons: class bits 0-4"},
    {"step_frames", 24, field_type::i32, "units: frames (30 a second) a step of one cell takes; 0 leaves the pace to the presentation"},
    {"trap_effect", 24, field_type::i32, "traps and exits: the btEffect key played at the cells of the unit that steps on it; 0 none"},
    {"stack", 28, field_type::i32, "stackable items: initial stack count"},
    {"param_switch", 32, field_type::i32, "plain items: the parameter at 36 applies only when this is not 0"},
    {"unit_byte32", 32, field_type::u8, "units: read by the battle rules"},
    {"min_level", 33, field_type::i8, "valet races: minimum level, the level of a newly admitted valet"},
    {"level_cap", 34, field_type::i16, "races: normal level cap"},
    {"param_value", 36, field_type::i32, "plain items: parameter value"},
    {"high_level_cap", 36, field_type::i16, "races: higher level cap"},
    {"gauge", 38, field_type::i16, "valet races: gauge value"},
    {"grow", 40, field_type::i32, "units: btGrow id; items 6 to 9: stat modifier descriptor in the low 16 bits"},
    {"uses", 40, field_type::i32, "traps of trap kind 5: the number of uses"},
    {"stat", 44, field_type::f32, "units: base stats 0 to 3; items: base value (44), then modifier amounts 0 to 3", 5, 4},
    {"row", 64, field_type::i32, "row index, written at load"},
    {"flags68", 68, field_type::u8, "bit 0 identified; 1 dungeon-only; 2 always cursed; 3 two appended slots; 5 shared when worn by another; 6 passives by carrying"},
    {"flags69", 69, field_type::u8, "bit 0 lost on defeat; 1 new piece gets appended value 1; 2 kind-61 passives shared"},
    {"flags70", 70, field_type::u8, "bit 1 record flag 2; 5 listed by append_for; 7 no starting item; others read by the battle effects"},
    {"flags71", 71, field_type::u8, "bit 0 a trap's ext flag; others read by the battle system"},
    {"flags72", 72, field_type::u8, "bit 2 suppresses the extra unit passive 0x24010003; bit 3 read by one battle rule"},
};

// The four action elements lie at 8, 12, 16 and 20, so the reach preview's id is at 16. The field
// row at 24 is the offset the catalogue passes as row index offset for btSkill; moving it means
// changing both. The eight flag bytes run from 76 to 83 and close the 84-byte record.
inline constexpr field_def_t skill_fields[] = {
    {"id", 0, field_type::i32, "skill id"},
    {"mp", 4, field_type::u8, "MP cost (127: at least 1 MP needed)"},
    {"action_byte", 5, field_type::u8, "read by the battle actions"},
    {"deviltry", 6, field_type::i16, "deviltry value"},
    {"action", 8, field_type::i32, "read by the battle actions (element 2: the reach preview's action id)", 4, 4},
    {"row", 24, field_type::i32, "row index, written at load; skill lists sort by it"},
    {"kind", 28, field_type::i32, "skill kind"},
    {"param", 32, field_type::i32, "five parameters of the kind (kind 4: element 0 is a btCondition id)", 5, 4},
    {"fparam", 52, field_type::f32, "four real parameters of the kind (unset: NaN in the effect rows)", 4, 4},
    {"target_kinds", 72, field_type::u8, "the target-kind rule of an effect row"},
    {"flags", 76, field_type::u8, "flag bytes read by the battle actions, the usability test and the AI", 8, 1},
};

// The id is the owner and may repeat, so a record is identified by id and key together;
// find_passive_record searches that way. The double factor at 32 covers the same eight bytes as
// the floats add and mul, so kind has to be tested before any of the three is read: for kind 15
// the two floats would be the halves of a double.
inline constexpr field_def_t passive_fields[] = {
    {"id", 0, field_type::i32, "owner id: unit kind, item kind, appended value, youkon level or condition"},
    {"key", 4, field_type::i32, "passive key telling apart the records of one owner"},
    {"required_skill", 8, field_type::i32, "0 for none; else held only while the skill list has (flag bit 2: lacks) it"},
    {"kind", 12, field_type::i32, "passive kind"},
    {"param", 16, field_type::i32, "parameters (kind 1: element 0 is the stat index; kind 60: three conditions)", 3, 4},
    {"rule28", 28, field_type::i32, "read by the battle rules"},
    {"add", 32, field_type::f32, "additive amount"},
    {"mul", 36, field_type::f32, "multiplier"},
    {"factor", 32, field_type::f64, "kind 15 only, in place of add and mul: the experience factor"},
    {"flags", 44, field_type::u8, "bit 0 ends with its condition; bit 1 shared by worn equipment; bit 2 inverts the skill test"},
};

// The last field ends at 46, which is also the record size. As 46 is not a multiple of four, the
// second record starts at byte 46 and its 32-bit id is not aligned, so records cannot be assumed
// to suit direct access through a 32-bit pointer.
inline constexpr field_def_t condition_fields[] = {
    {"id", 0, field_type::i32, "condition id"},
    {"flags42", 42, field_type::u8, "bit 6 can move to another unit (not under the strict rule with bit 2); bit 5 no count-down"},
    {"flags43", 43, field_type::u8, "bit 0 makes a kind-4 skill of this condition special"},
    {"rule44", 44, field_type::i16, "read by the battle rules"},
};

// The fields number, kind and kind_word are readings of the same little-endian word at 12:
// 0x02010003 is floor number 3, kind 1, with bit 25 set for a fixed layout. Likewise rank and size
// share the bytes at 16, and the floor's kind word decides which holds. In items, category c has
// its minimum at 44 + 2c and its maximum one byte later, so category 12 uses bytes 68 and 69,
// right before extra_rate.
inline constexpr field_def_t floor_fields[] = {
    {"id", 0, field_type::i32, "floor id"},
    {"level", 4, field_type::i32, "floor level (also the level of the appearance weights)"},
    {"maze", 8, field_type::i32, "maze id (top byte 0x25)"},
    {"number", 12, field_type::u16, "floor number (bits 0 to 15 of the kind word)"},
    {"kind_word", 12, field_type::i32, "kind word: byte 2 the floor kind; bit 25 fixed layout, 26 own kind, 29 own layout size"},
    {"kind", 14, field_type::u8, "floor kind: 0 random, 1 side, 2 and 3 fixed size, 4 escape exit, 5 large fixed size"},
    {"rank", 16, field_type::i32, "generated floors: the rank handed to the floor generator"},
    {"size", 16, field_type::i16, "floors of their own layout size: x, then z", 2, 2},
    {"name", 20, field_type::text, "file name of the floor's 3D field", 16, 1},
    {"weapon_refine", 36, field_type::i16, "weapon refinement range {low, high}", 2, 2},
    {"protector_refine", 40, field_type::i16, "protector refinement range {low, high}", 2, 2},
    {"items", 44, field_type::i8, "initial item counts, {minimum, maximum} pairs: the total, then categories 1 to 12", 26, 1},
    {"extra_rate", 70, field_type::f32, "maze floors: the chances of the first and second extra item, in percent", 2, 4},
    {"traps", 78, field_type::i8, "initial trap count {minimum, maximum}", 2, 1},
    {"room_stops", 80, field_type::i8, "count {minimum, maximum} of stops placed in rooms", 2, 1},
    {"corridor_stops", 82, field_type::i8, "count {minimum, maximum} of stops placed in corridors", 2, 1},
    {"enemies", 94, field_type::i8, "initial enemy count {minimum, maximum}", 2, 1},
    {"races", 100, field_type::f32, "race weights of the sixteen columns (the 0x80000000 header row: the race ids)", 16, 4},
};

// Four fields with stride 12 form ten interleaved entries: entry i starts at 8 + 12i, so entry 9
// starts at 116 and its rate ends at 128, the record size. Test first for 32767 before using last,
// because last then holds a rank and not an end level. A skill id of 0 marks an empty entry.
inline constexpr field_def_t master_fields[] = {
    {"id", 0, field_type::i32, "race id"},
    {"skill", 8, field_type::i32, "skill entries: skill id, 0 = empty", 10, 12},
    {"first", 12, field_type::i16, "skill entries: first level (32767: granted by rank)", 10, 12},
    {"last", 14, field_type::i16, "skill entries: end level, or the rank for first = 32767", 10, 12},
    {"rate", 16, field_type::f32, "skill entries: rate", 10, 12},
};

// There is no id here: the record begins with a double, whose first four bytes mean nothing as a
// sort key. That is why the catalogue loads btLevel in file order, and why its rows are reached by
// index, as level_exp does, and not by find.
inline constexpr field_def_t level_fields[] = {
    {"base", 0, field_type::f64, "base value of the level"},
    {"exp", 8, field_type::i32, "experience total at which the level starts; ascending"},
};

// Pair i of the first step list lies at 24 + 4i, that of the second at 48 + 4i. A list with six
// used pairs has no key 0 to end it, so a reader must also stop after six; otherwise it would run
// from the first list into the second, or from the second into normal at 72.
inline constexpr field_def_t difficulty_fields[] = {
    {"id", 0, field_type::i32, "difficulty key"},
    {"tp_least", 4, field_type::i32, "the least food (TP) consumption rate per turn when the rate is scaled"},
    {"tp_factor", 8, field_type::f32, "the food (TP) consumption rate grows by this fraction; 0 leaves it"},
    {"factor", 12, field_type::f32, "factors (1.0 in the built-in record)", 3, 4},
    {"step1_key", 24, field_type::i16, "first step list: key, 0 ends the list", 6, 4},
    {"step1_value", 26, field_type::i16, "first step list: value", 6, 4},
    {"step2_key", 48, field_type::i16, "second step list: key, 0 ends the list", 6, 4},
    {"step2_value", 50, field_type::i16, "second step list: value", 6, 4},
    {"normal", 72, field_type::i32, "value for the floor kind Normal (and every other kind)"},
    {"kaerazu", 76, field_type::i32, "value for the floor kind Kaerazu"},
    {"kodoku", 80, field_type::i32, "value for the floor kind Kodoku"},
    {"factor2", 88, field_type::f32, "factors (1.0 in the built-in record)", 3, 4},
    {"flags", 116, field_type::u8, "bit 0 every marker bit and lasting trap actors; bit 1 skills cost no MP; bit 2 party HP stays at 1 or more"},
};

// The granted entry from 8 to 19 has the same arrangement as one skill entry of btMaster: skill,
// first, last and rate at 0, 4, 6 and 8 from its start. An entry filled into the loaded record
// lasts until the table is discarded, as the next load copies the file again.
inline constexpr field_def_t deviltry_fields[] = {
    {"id", 0, field_type::i32, "skill id"},
    {"requirement", 6, field_type::u8, "party size and valet count needed"},
    {"default", 7, field_type::u8, "non-zero: the entry below is filled in on first use"},
    {"skill", 8, field_type::i32, "granted entry: skill id"},
    {"first", 12, field_type::i16, "granted entry: first"},
    {"last", 14, field_type::i16, "granted entry: last"},
    {"rate", 16, field_type::f32, "granted entry: rate"},
};

// The two weight segments are eight bytes each, at 16 and 24, and end with the record at 32.
// Weights are stored as whole hundredths, so 250 stands for 2.5 and the largest possible value is
// 327.67.
inline constexpr field_def_t dropped_fields[] = {
    {"id", 0, field_type::i32, "object id; top byte 0x00 appended values, 0x01 units, 0x26/0x29/0x2A specials"},
    {"first", 4, field_type::i16, "first floor"},
    {"last", 6, field_type::i16, "last floor"},
    {"step", 8, field_type::i32, "floor step (0 or less reads as 1)"},
    {"x0", 16, field_type::i16, "weight segments 1 and 2: first level", 2, 8},
    {"x1", 18, field_type::i16, "weight segments: last level", 2, 8},
    {"y0", 20, field_type::i16, "weight segments: weight at x0, in hundredths", 2, 8},
    {"y1", 22, field_type::i16, "weight segments: weight at x1, in hundredths", 2, 8},
};

// NaN marks a value that is not given, which leaves 0 usable as a real coordinate. NaN compares
// unequal to everything, itself included, so readers need an isnan test and not ==. The file name
// fills bytes 32 to 63; with its last byte kept 0 it holds at most 31 characters.
inline constexpr field_def_t image_fields[] = {
    {"id", 0, field_type::i32, "image id"},
    {"value", 4, field_type::i32, "its value (the icon number of the text markup)"},
    {"anchor_x", 8, field_type::f32, "left edge of the picture relative to the position; NaN centres it"},
    {"anchor_y", 12, field_type::f32, "top edge of the picture relative to the position; NaN centres it"},
    {"left", 16, field_type::f32, "source rectangle in picture pixels: left"},
    {"top", 20, field_type::f32, "source rectangle: top"},
    {"right", 24, field_type::f32, "source rectangle: right; NaN = the picture's width"},
    {"bottom", 28, field_type::f32, "source rectangle: bottom; NaN = the picture's height"},
    {"file", 32, field_type::text, "picture name (picture folder; \"..\\sprite\\\" names one of the sprite folder)", 32, 1},
};

// Entry i starts at 4 + 20i, and the sixth ends at 124, the record size. The code decides how the
// rest is read: with -1 the four bytes of image are two 16-bit codes and the float at left is the
// kerning. The bytes of 0x00420041 are then previous code 0x41 and next code 0x42, so reading them
// as an image id would look up a picture that was never meant.
inline constexpr field_def_t chcode_fields[] = {
    {"id", 0, field_type::i32, "font id"},
    {"code", 4, field_type::i32, "entries: character code (0 up); -1 marks a kerning entry", 6, 20},
    {"image", 8, field_type::i32, "glyph entries: btImage id of the glyph picture", 6, 20},
    {"left", 12, field_type::f32, "glyph entries: left bearing", 6, 20},
    {"advance", 16, field_type::f32, "glyph entries: advance", 6, 20},
    {"width", 20, field_type::f32, "glyph entries: width", 6, 20},
    {"kern_prev", 8, field_type::u16, "kerning entries: the previous code", 6, 20},
    {"kern_next", 10, field_type::u16, "kerning entries: the next code", 6, 20},
    {"kerning", 12, field_type::f32, "kerning entries: the kerning between them", 6, 20},
};

// A record acts on a list only when both skills are in it. With id 10 and superseded_by 11, a list
// of 10 and 11 keeps just 11, while a list holding 10 alone keeps it.
inline constexpr field_def_t remover_fields[] = {
    {"id", 0, field_type::i32, "skill id"},
    {"superseded_by", 4, field_type::i32, "the skill that supersedes it: a list holding both loses this one"},
};

// Read kind first, since number, side and effect_extra depend on it: number 7 names the folder
// UNIT\CH007 for a model but an effect description for 'E'. A name that fills its 24 bytes has no
// zero, so reading has to be limited to the field, or it would go on into start_motion at 36. The
// flags combine, so 0x05 is aura 1 at birth on a floating figure.
inline constexpr field_def_t actor_fields[] = {
    {"id", 0, field_type::i32, "record id; the table is sorted ascending by it"},
    {"kind", 4, field_type::i32, "figure kind as a character code: 'E' effect, 'M' model, 'S' sprite, 'A' articulated; any other letter a figure without a player"},
    {"number", 8, field_type::i32, "character number of the folder \"UNIT\\CH%03d\" (also the portrait picture); -1 with kind 'S' the item figure; kind 'E' the effect description"},
    {"name", 12, field_type::text, "sub-folder of a model figure (read up to the field's end when it has no zero)", 24, 1},
    {"start_motion", 36, field_type::text, "motion started on a new figure at once; empty for none", 12, 1},
    {"side", 48, field_type::f32, "kind 'M': below 0 the folder \"OBJ\", else \"ENEMY\"; kind 'E': an effect parameter"},
    {"effect_extra", 52, field_type::u32, "kind 'E': a further effect parameter"},
    {"scale", 56, field_type::f32, "figure scale, times the placement's scale"},
    {"shadow_size", 60, field_type::f32, "radius of the ground shadow; 0 or less: none"},
    {"lift", 64, field_type::f32, "height of the figure above its position, times the placement's scale"},
    {"depth", 68, field_type::f32, "depth offset of the figure (+z); the shadow is offset by -depth"},
    {"eye_offset", 72, field_type::f32, "the figure's toward-eye base"},
    {"width", 76, field_type::f32, "figure width at scale 1; NaN means 5"},
    {"height", 80, field_type::f32, "figure height at scale 1; NaN means 5"},
    {"offset_x", 84, field_type::f32, "screens outside the battle: figure offset x, pixels per unit of scale"},
    {"offset_y", 88, field_type::f32, "screens outside the battle: figure offset y, pixels per unit of scale"},
    {"flags", 92, field_type::u8, "0x01 aura 1 at birth; 0x02 run pre-roll; 0x04 floating (bobs outside the battle); 0x08 free turn; 0x10 object; 0x20 aura 3 at birth; 0x40 aura 4 at birth"},
};

// Character 12, variant 1 and voice kind 2 give the key 0x0201000C. The formula masks the
// character alone, so a variant above 255 would spill into the voice kind bits. Ids compare as
// signed numbers, so a voice kind of 128 or more gives a negative key that sorts to the front.
inline constexpr field_def_t voice_fields[] = {
    {"id", 0, field_type::i32, "key: character & 0xFFFF | variant << 16 | voice kind << 24"},
    {"name", 4, field_type::text, "the voice's file in the voice folder, without its extension", 40},
};

// Height and scale can each be given absolutely or relative to the target, and NaN means not
// given, so 0 stays a real value. The factor wins when both are present: height 3 with
// height_factor 0.5 on a target 4 high gives 2, not 3.
inline constexpr field_def_t singly_fields[] = {
    {"id", 0, field_type::i32, "entry key; the table is sorted ascending by it"},
    {"effect", 4, field_type::i32, "effect id; 65536 the removal flash"},
    {"height", 8, field_type::f32, "absolute height in world units; NaN: not given"},
    {"scale", 12, field_type::f32, "absolute scale; NaN: not given"},
    {"height_factor", 16, field_type::f32, "height as a factor of the target's height; NaN: not given; wins over height"},
    {"scale_factor", 20, field_type::f32, "scale as a factor of the target's size; NaN: not given; wins over scale"},
    {"eye_offset", 24, field_type::f32, "world units added to the figure's toward-eye offset of an aura"},
    {"sound_flags", 28, field_type::u8, "0x01 spawn silently; 0x02 spawn at half volume"},
};

// The four doubles start at 60, which is not a multiple of eight, so they are not aligned for
// direct access; time3 ends at 92, the record size. The flag bits change how other fields are
// read: a travel of 0.1 is a tenth of a second as it stands, but with flags_a bit 0x01 it counts
// per cell, so five cells take half a second.
inline constexpr field_def_t effect_fields[] = {
    {"id", 0, field_type::i32, "entry key; the table is sorted ascending by it"},
    {"effect", 4, field_type::i32, "effect id; 65536 the removal flash"},
    {"flags_a", 8, field_type::u8, "0x01 timing by distance; 0x02 swap the end points; 0x04 scale times the source width; 0x08 value from the travel time; 0x10 one effect at the source; 0x40 value an integer; 0x80 value2 an integer"},
    {"flags_b", 9, field_type::u8, "0x01 facing turned by pi; 0x02 value the player's id; 0x04 value 0; 0x08 target placed from the source; 0x10 targets from the cells; 0x20 targets from the second list; 0x40 spawn in reverse; 0x80 value negated pointing left"},
    {"flags_c", 10, field_type::u8, "0x01 value2 negated pointing left; 0x02 value the player's id"},
    {"scale", 12, field_type::f32, "scale of the effect"},
    {"y_offset", 16, field_type::f32, "world units added to the height of both end points"},
    {"source_angle", 20, field_type::f32, "angle added to the direction for the source displacement"},
    {"source_distance", 24, field_type::f32, "source displacement in cells; 0: none"},
    {"source_height", 28, field_type::f32, "height of the source point in cells"},
    {"target_angle", 36, field_type::f32, "angle added to the direction for the target displacement"},
    {"target_distance", 40, field_type::f32, "target displacement in cells; 0: none"},
    {"target_height", 44, field_type::f32, "height of the target point in cells"},
    {"number", 52, field_type::f32, "the effect's value unless a flag chooses another"},
    {"flag_value", 56, field_type::f32, "the effect's second value"},
    {"travel", 60, field_type::f64, "travel time in seconds (per cell with flags_a 0x01)"},
    {"time1", 68, field_type::f64, "first time mark, seconds"},
    {"time2", 76, field_type::f64, "second time mark, seconds"},
    {"time3", 84, field_type::f64, "third time mark, seconds"},
};

// Shared by six layouts whose other fields are described by the code that reads them. Asking
// field_offset for anything but "id" in it fails the compile.
inline constexpr field_def_t id_only_fields[] = {
    {"id", 0, field_type::i32, "record id"},
};

// One row per layout, so tables that share a layout have no row of their own, such as
// btDroppedkodoku. When adding a row or a field, check that offset + (count - 1) * stride + width
// stays within the size given here, and that the size equals the one in catalogue_t.
inline constexpr layout_def_t record_layouts[] = {
    {"btUnit", "unit_record_t", 76, unit_fields, "Several fields read differently for units and for items; both readings are listed."},
    {"btSkill", "skill_record_t", 84, skill_fields, "Bytes 68 to 75 are read by the battle actions and the AI."},
    {"btPassive", "passiveinf_t", 48, passive_fields, "Bytes 40 to 43 and 45 to 47 are not read by the game data."},
    {"btCondition", "conditioninf_t", 46, condition_fields, "Bytes 4 to 41 are read by the battle rules."},
    {"btFloor", "floor_record_t", 168, floor_fields, "The other bytes are read by the battle system and the floor builder."},
    {"btMaster", "master_record_t", 128, master_fields, "Ten 12-byte skill entries from offset 8."},
    {"btLevel", "level_record_t", 12, level_fields, "Row n is level n; the table keeps file order."},
    {"btDifficulty", "difficulty_record_t", 120, difficulty_fields, "Each step-list pair is one 32-bit word: key in the low half, value in the high half."},
    {"btDeviltry", "deviltry_record_t", 20, deviltry_fields, ""},
    {"btDropped", "dropped_record_t", 32, dropped_fields, "Also btDroppedkaeraz1 to 3 and btDroppedkodoku."},
    {"btImage", "image_record_t", 64, image_fields, ""},
    {"btShop", "shop_record_t", 20, id_only_fields, "Fields belong to the camp shop."},
    {"btExchange", "exchange_record_t", 20, id_only_fields, "Fields belong to the camp shop."},
    {"btGrow", "grow_record_t", 72, id_only_fields, "A float at 4 and two 32-byte growth blocks at 8 and 40, read by the stat rules."},
    {"btActor", "actor_record_t", 96, actor_fields, "Bytes 93 to 95 are not read."},
    {"btSingly", "singly_record_t", 32, singly_fields, "Bytes 29 to 31 are not read."},
    {"btEffect", "effect_record_t", 92, effect_fields, "Byte 11, the floats at 32 and 48 and flags_a bit 0x20 are not read."},
    {"btCapture", "capture_record_t", 24, id_only_fields, "Fields belong to the battle rules."},
    {"btRemover", "remover_record_t", 8, remover_fields, ""},
    {"btField", "field_record_t", 32, id_only_fields, "Fields belong to the dungeon floors."},
    {"btRoom", "room_record_t", 68, id_only_fields, "Fields belong to the dungeon floors."},
    {"btVoice", "voice_record_t", 44, voice_fields, "The battle's voice lines by character, variant and voice kind."},
    {"btChCode", "chcode_record_t", 124, chcode_fields, "Six 20-byte entries from offset 4: glyph entries, or kerning entries (code -1; both codes 0: ignored)."},
};
// clang-format on

// The layout of a table name (the five appearance tables share btDropped's); null when unknown.
const layout_def_t* find_layout(std::string_view table);
// Serves names known only at run time, which the consteval field_offset cannot take. It hands back
// the whole definition, so the caller also gets the type, count and stride needed to reach later
// elements.
const field_def_t* find_field(const layout_def_t& layout, std::string_view name);

// The Markdown text of every layout (the content of docs/record-layouts.md).
std::string render_layouts_markdown();

}  // namespace sorvane::data
