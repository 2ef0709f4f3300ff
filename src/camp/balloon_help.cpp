// The help entries of the balloon for items, skills and commands: the title with the long name and
// the shortcut key, the description, the stats line, the effects of an equipment piece and the
// summary of a skill's effect at the top right.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "battle/logic/skill_variants.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/help_texts.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "core/numbers.h"
#include "data/items/item_names.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/stats/unit_stats.h"

namespace sorvane::camp {

namespace {

using text_t = balloon_viewer_t::text_t;

constexpr std::int32_t kTalismanClass = 0x21000062;
constexpr D3DCOLOR kDownTag = 0xFFFF3F3F;
constexpr D3DCOLOR kUpTag = 0xFF3F7FFF;
constexpr D3DCOLOR kGreen = 0xFF3F7F3F;
constexpr D3DCOLOR kRed = 0xFFFF4020;
constexpr D3DCOLOR kBlue = 0xFF4020FF;

// Drops the alpha byte and writes the rest as lowercase hex: 0xFFFF3F3F becomes "[ff3f3f]", eight
// characters and a terminator in the sixteen available.
std::string colour_tag(D3DCOLOR colour) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "[%02x%02x%02x]", (colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu);
  return tag;
}

// The effect a skill variant names: its words, colour and whether it is marked.
struct summary_kind_t {
  // The text id of the effect's words.
  int text = 0;
  D3DCOLOR colour = 0;
  // Makes skill_summary print the multiplier even when it is 1 and an addend follows.
  bool marked = false;
};

// Reads the variant by byte offset: the type at 28, then flag bits at 32 and 33 for type 2, or a
// number at 36 for type 3. For type 2 the order of the tests is the priority: with both 0x04 and
// 0x02 set in byte 32 the answer is 330, not 334, and with none of the tested bits it is 332.
// Nullopt means the variant has no summary.
std::optional<summary_kind_t> summary_kind(const data::skill_record_t& v) {
  const auto type = v.at<std::int32_t>(28);
  const auto b32 = v.at<std::uint8_t>(32), b33 = v.at<std::uint8_t>(33);
  if (type == 2) {
    if ((b33 & 0x08) != 0 || (b32 & 0x30) != 0) return std::nullopt;
    if ((b33 & 0x10) != 0) return summary_kind_t{325, kGreen};
    if ((b32 & 0x04) != 0) return summary_kind_t{330, kGreen};
    if ((b32 & 0x08) != 0) return summary_kind_t{331, kGreen};
    if ((b32 & 0x02) != 0) return summary_kind_t{334, kBlue, true};
    return summary_kind_t{332, kRed};
  }
  if (type == 3) {
    switch (v.at<std::int32_t>(36)) {
      case 1:
        return summary_kind_t{331, kGreen};
      case 2:
        return summary_kind_t{332, kRed};
      case 3:
        return summary_kind_t{333, kGreen};
      case 4:
        return summary_kind_t{334, kBlue, true};
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Rounds to two decimals with ties to even: 1.256 gives 1.26, while 0.125 becomes 12.5, then 12,
// and gives 0.12.
double hundredths(double x) { return round_half_even_double(x * 100) / 100.0; }

}  // namespace

// Finds the first shortcut slot holding both halves of the key and formats its digit; without a
// match the label is empty.
text_t balloon_viewer_t::shortcut_label(std::pair<std::int32_t, std::int32_t> key) {
  // An empty slot holds id 0: no object is its shortcut.
  if (key.first == 0) return {};
  const data::shortcut_table_t& table = data::shortcuts();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Each slot packs two 32-bit values, the id in the low half and the second part of the key in
    // the high half.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(table[i]));
    const auto second = static_cast<std::int32_t>(static_cast<std::uint32_t>(table[i] >> 32));
    // Slots 0 to 8 show 1 to 9 and slot 9 shows 0; the digits then repeat, so slot 10 shows 1
    // again.
    if (id == key.first && second == key.second) return text_id_format(181, {static_cast<std::int32_t>((i + 1) % 10)});
  }
  return {};
}

// The pattern is itself a game text, compiled on the first call and kept for the later ones.
text_t balloon_viewer_t::flatten(const text_t& text) {
  static const pattern_t pattern = compile_pattern(camp::text_id(230), "btText 230");
  return replace_all(pattern, text, L" ");
}

// Writes one summary, for the first variant that summary_kind recognises. With multiplier 1.5,
// addend 10 and final factor 2 the order is "(", the coloured words, text 11, 1.5, text 9, 10,
// ")", text 11, 2.
void balloon_viewer_t::skill_summary(writer_t& writer, data::skill_record_t record, bool suppressed) const {
  for (const data::skill_record_t& v : battle::logic::skill_variants(record)) {
    const std::optional<summary_kind_t> kind = summary_kind(v);
    if (!kind) continue;
    // NaN stands for a value that is not to be shown. A suppressed multiplier prints as 1, a
    // suppressed factor drops the brackets and the closing number, and the addend becomes 0 and
    // disappears.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double m = suppressed ? kNaN : v.at<float>(52);
    const double f = suppressed ? kNaN : v.at<float>(60);
    const double a = suppressed ? 0.0 : v.at<float>(56);
    std::ostringstream out;
    if (!std::isnan(f) && f != 1) out << "(";
    if ((v.at<std::uint8_t>(34) & 0x04) != 0)
      out << colour_tag(0xFF037251) << camp::text_id(329).view() << "[]" << camp::text_id(11).view();
    // A multiplier of exactly 0 leaves out the effect's words, so just the addend remains, if
    // there is one.
    if (std::isnan(m) || m != 0) {
      out << colour_tag(kind->colour) << camp::text_id(kind->text).view() << "[]";
      // The multiplier is skipped when it is 1, the kind is unmarked and a nonzero addend follows:
      // 1 with an addend of 20 shows the words and the 20, but 1 with no addend still shows the 1.
      if (kind->marked || m != 1 || std::isnan(a) || a == 0)
        out << camp::text_id(11).view() << hundredths(std::isnan(m) ? 1.0 : m);
    }
    // The sign is carried by text 9 or 10, hence the absolute value: -15 prints text 10 and then
    // 15.
    if (!std::isnan(a) && a != 0) out << (a > 0 ? camp::text_id(9) : camp::text_id(10)).view() << std::fabs(a);
    if (!std::isnan(f) && f != 1) out << ")" << camp::text_id(11).view() << hundredths(f);
    const std::string text = out.str();
    // Placed on row 1, beside the title, with alignment 1 at column 89.
    if (!text.empty()) writer.add_text(1, 1, text_t::create(text), false, false, 89);
    // Later variants are not looked at, even if this one gave an empty text.
    return;
  }
}

// Writes the stats at row 13 and returns the row below them, so the caller can place its next line
// there. An item with no stats to show writes nothing and returns 13, which leaves that row free
// for the caller.
int balloon_viewer_t::stats_line(writer_t& writer, const data::item_t& item, int delta) const {
  const data::unit_record_t record = item.record();
  const std::int32_t kind = record ? record.kind() : 0;
  std::string line;
  if (kind == 7 || kind == 8) {
    // Stays all zero when there is no game data to ask.
    std::array<double, 4> base{};
    if (system->io_raw) system->io_raw->base_status(base);
    const data::stat_summary_t summary = data::stat_summary(item, base);
    // Each part is cut to an integer before adding, so the shown figures sum up: 3.7 and 10.6
    // appear as 3 and 10 with total 13, not 14.
    const auto p = static_cast<std::int32_t>(summary.refinement);
    const auto b = static_cast<std::int32_t>(summary.passive_amount + summary.base_value);
    const std::int32_t total = p + b;
    // Kind 8 has its own label; for kind 7, bit 0x10 of byte 24 picks 257 over 255.
    const int label = kind == 8 ? 256 : (record.at<std::uint8_t>(24) & 0x10) != 0 ? 257 : 255;
    line = camp::text_id(label).str();
    if (delta != 0) {
      const std::string tag = colour_tag(delta < 0 ? kDownTag : kUpTag);
      // With a total of 50 and a delta of -5 this shows 45 and -5, both after the down colour's
      // tag.
      line += text_id_format(254, {std::string_view(tag), total + delta, b, p, std::string_view(tag), delta}).view();
    } else {
      // The sign is passed as its own string, so -3 goes in as "-" and 3.
      line += text_id_format(253, {total, b, p < 0 ? "-" : "+", std::abs(p)}).view();
    }
    line += bonus_text(item);
  } else if (kind == 6) {
    line = camp::text_id(255).str() + std::to_string(static_cast<std::int32_t>(record.stat(0)));
  } else if (item.is_equipment()) {
    line = bonus_text(item) + " ";
  } else {
    return 13;
  }
  return writer.add_line(13, text_t::create(line), true, false, 2);
}

// Builds an item's entry from the top down: title on row 1, description from row 5, stats on row
// 13, then the limit or the equipment effects on the row stats_line returns. The entry lasts as
// long as the caller holds the returned token.
std::shared_ptr<void> balloon_viewer_t::item(const data::item_t& item, int delta) {
  writer_t writer = new_entry();
  // An empty item counts as unidentified, so it gets the title line and nothing else.
  const bool identified = !item.empty() && item.is_identified();
  std::string title = data::item_name(item, false).str();
  if (identified) {
    title += text_id_format(182, {data::long_name(item).view()}).view();
    title += shortcut_label(item.shortcut_key()).view();
  }
  writer.add_line(1, text_t::create(title), true, false, 0);
  if (!identified) return writer.token;
  writer.add_line(5, text_t::create(data::text_name(item)), true, false, 2);
  const data::unit_record_t record = item.record();
  if (record && record.kind() == 10) {
    const data::skill_record_t skill_record = data::find_skill_record_by_id(item.id());
    // The id is compared as well, so a lookup that answers with another record adds no summary.
    if (skill_record && skill_record.id() == item.id()) skill_summary(writer, skill_record, false);
  }
  const int y = stats_line(writer, item, delta);
  if (!item.is_equipment()) {
    const std::int32_t limit = record ? record.class_bits() : 0;
    // A limit of 0 or 1 is not worth a line.
    if (limit > 1)
      writer.add_line(y, text_id_format(record.family() == kTalismanClass ? 252 : 251, {limit}), true, false, 2);
    return writer.token;
  }
  const std::string effects = effect_texts(item, data::item_passives(item, 0, true));
  if (!effects.empty()) writer.add_line(y, text_t::create(effects), true, false, 2);
  return writer.token;
}

// The description starts at row 5 and the extra words follow directly below it: a description of
// two pieces cut at "/" takes 4 rows each, so they land on row 13.
std::shared_ptr<void> balloon_viewer_t::skill(std::int32_t skill_id, std::pair<std::int32_t, std::int32_t> shortcut,
                                              data::skill_record_t record, const void*) {
  writer_t writer = new_entry();
  std::string title = name_of(skill_id).str();
  // The reading follows whenever the name's text array has it, even an empty one.
  if (battle::bt_text_count_in(1, skill_id) > 2)
    title += text_id_format(182, {battle_name_at(skill_id, 2).view()}).view();
  title += shortcut_label(shortcut).view();
  writer.add_line(1, text_t::create(title), true, false, 0);
  const int y = writer.add_line(5, battle_name_at(skill_id, 1), true, false, 2);
  // For a type 2 skill, bit 0x40 of byte 32 hides the figures, and skill_summary prints 1 in place
  // of the stored multiplier.
  if (record)
    skill_summary(writer, record, record.at<std::int32_t>(28) == 2 && (record.at<std::uint8_t>(32) & 0x40) != 0);
  if (record && system->io_raw) {
    const std::int32_t id = record.id();
    const text_t words = system->io_raw->deviltry_text(&id);
    if (!words.empty()) writer.add_line(y, words, true, false, 2);
  }
  return writer.token;
}

// Gives the command's own title and description, and for commands 99 to 101 adds what the command
// would work with on an identified item of kinds 6 to 11.
std::shared_ptr<void> balloon_viewer_t::command_item(int id, const data::item_t* item) {
  writer_t writer = new_entry();
  writer.add_line(1, camp::text_id(id), true, false, 0);
  writer.add_line(5, text_id_at(id, 1), true, false, 0);
  if (!item || item->empty() || !item->is_identified() || id < 99 || id > 101) return writer.token;
  const data::unit_record_t record = item->record();
  const std::int32_t kind = record ? record.kind() : 0;
  if (kind < 6 || kind > 11) return writer.token;
  const std::int32_t family = record.family();
  // False for kind 11, so of the two kinds that share the branch below, just kind 10 can get text
  // 138.
  const bool family_kind = kind >= 6 && kind <= 10;
  switch (kind) {
    case 8:
      // The stats take row 13 and advance by 4 when they are one piece, which is why the next line
      // stands at 17.
      stats_line(writer, *item, 0);
      writer.add_line(17, camp::text_id(136), true, false, 2);
      break;
    case 9:
      writer.add_line(13, camp::text_id(137), true, false, 2);
      break;
    case 10:
    case 11:
      if (record.is_item_21000063()) {
        // Keeps the low 16 bits of the item id and sets 0x10000040 over them: a low half of 0x0512
        // gives 0x10000552.
        const data::skill_record_t skill_record = data::find_skill_record_by_id((item->id() & 0xFFBF) | 0x10000040);
        if (skill_record && skill_record.at<std::int32_t>(12) == 4) {
          const auto target = skill_record.at<std::int32_t>(32);
          // This target has a fixed text of its own; another target is put by name into text 139,
          // and one without a name adds no line.
          if (target == 0x24000014) {
            writer.add_line(13, camp::text_id(140), true, false, 2);
          } else if (!name_of(target).empty()) {
            writer.add_line(13, flatten(text_id_format(139, {name_of(target).view()})), true, false, 2);
          }
        }
      } else if (family == kTalismanClass && family_kind) {
        writer.add_line(13, camp::text_id(138), true, false, 2);
      } else if (family == 0x21000060 || family == 0x21000061) {
        writer.add_line(13, flatten(text_t::create(data::text_name(*item))), true, false, 2);
      }
      break;
    // Kinds 6 and 7 end here, with their stats and no further line.
    default:
      stats_line(writer, *item, 0);
      break;
  }
  return writer.token;
}

}  // namespace sorvane::camp
