// The gallery tables: loading, marking seen names, the flag file, pages and the item menu.
#include "title/gallery.h"

#include <algorithm>

#include "core/little_endian.h"
#include "core/log.h"
#include "core/random/seed_source.h"
#include "title/flag_scramble.h"
#include "title/title_records.h"

namespace title {

namespace {

constexpr std::size_t kTextRecordSize = 64;

// Only ASCII letters change, whatever the locale; the other bytes of a name must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Input shorter than one record fails and leaves the table as it was. A trailing partial record is
// dropped: 130 bytes give two records.
bool ReadTextRecords(std::span<const std::uint8_t> bytes, std::vector<std::string>& table) {
  if (bytes.size() < kTextRecordSize) return false;
  table.clear();
  for (std::size_t at = 0; at + kTextRecordSize <= bytes.size(); at += kTextRecordSize) {
    table.push_back(FixedText(bytes.subspan(at, kTextRecordSize)));
  }
  return true;
}

// Only ever lengthens the list; values already there stay and new ones start at 0.
void GrowTo(std::vector<std::int32_t>& values, std::size_t size) {
  if (values.size() < size) values.resize(size, 0);
}

}  // namespace

// Empty parts are kept because a name's position decides its flag bit: "a++b" gives "a", "" and
// "b", so "b" has bit 2. An empty item gives no names at all.
std::vector<std::string> Gallery::SplitNames(std::string_view item) {
  std::vector<std::string> names;
  if (item.empty()) return names;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = item.find('+', start);
    names.emplace_back(item.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return names;
}

bool Gallery::LoadNames(std::span<const std::uint8_t> bytes) { return ReadTextRecords(bytes, items_); }

// A missing file counts as success and leaves the present texts alone.
bool Gallery::LoadBalloons(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return !bytes || ReadTextRecords(*bytes, balloons_);
}

bool Gallery::LoadPages(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) {
    // Without items every item index is invalid, so a failed page table also turns off the item
    // lookups.
    items_.clear();
    return false;
  }
  const std::size_t words = bytes.size() / 4;
  GrowTo(page_count_, words);
  for (std::size_t i = 0; i < words; ++i) page_count_[i] = sorvane::read_le<std::int32_t>(bytes.data() + 4 * i);
  // With no mode chosen, the page setters and TurnPage do nothing until SetMode is called.
  mode_ = -1;
  return true;
}

bool Gallery::LoadScrambleKey(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return false;
  scramble_key_ = sorvane::read_le<std::uint32_t>(bytes.data());
  return true;
}

bool Gallery::IsReservedSaveNumber(int number) {
  return (number >= 1 && number <= 112) || number == 311 || number == 900 || number == 901 || number == 910 ||
         number == 980;
}

// The names and the scramble key must be loaded first, otherwise the flags end up empty and the
// load fails. A reserved number is refused before any state changes.
bool Gallery::LoadFlagData(int number, FlagFileStore& store) {
  if (IsReservedSaveNumber(number)) {
    DebugPrintf("Title: flag file number %d belongs to another save file", number);
    return false;
  }
  // Only the address is kept, for later saves, so the store must outlive them.
  store_ = &store;
  flag_number_ = number;
  seen_names_.clear();
  if (items_.empty() || scramble_key_ == 0) {
    flags_.clear();
    return false;
  }
  flags_.assign(items_.size(), 0);
  const auto file = store.Read(number);
  // The header takes 8 bytes, and fewer than two bytes after it count as no list. A missing or
  // short file is still a success, with all flags at 0.
  if (!file || file->size() < 10) return true;
  const auto mode = sorvane::read_le<std::int32_t>(file->data());
  const auto seed = sorvane::read_le<std::uint32_t>(file->data() + 4);
  std::vector<std::uint8_t> names(file->begin() + 8, file->end());
  if (!ScrambleFlagNames(names, mode, seed, scramble_key_)) return false;
  // Names are separated by zero bytes. A last name without its zero is still read, since the
  // search then stops at the end and the next start lies past it.
  std::size_t start = 0;
  while (start < names.size()) {
    const auto end = std::find(names.begin() + static_cast<std::ptrdiff_t>(start), names.end(), std::uint8_t{0});
    const std::string name(names.begin() + static_cast<std::ptrdiff_t>(start), end);
    // Saving is left until the whole list is read; a save at this point would replace the file
    // with only the names met so far. Names that match no item, and repeats, do not enter the new
    // list.
    if (!name.empty()) SetMeFlag(name, false);
    start = static_cast<std::size_t>(end - names.begin()) + 1;
  }
  // Writes the matched names back under a fresh seed. When none matched, SaveFlags returns early
  // and the file stays as it is.
  SaveFlags();
  return true;
}

bool Gallery::SaveFlags() {
  if (seen_names_.empty() || scramble_key_ == 0 || store_ == nullptr) return false;
  const std::uint32_t seed = sorvane::Xorshift::seed_word();
  std::vector<std::uint8_t> image(8);
  sorvane::write_le<std::int32_t>(image.data(), 2);
  sorvane::write_le<std::uint32_t>(image.data() + 4, seed);
  // The mode and seed in the first 8 bytes stay unscrambled, because LoadFlagData needs them to
  // undo the rest.
  image.insert(image.end(), seen_names_.begin(), seen_names_.end());
  ScrambleFlagNames(std::span(image).subspan(8), 2, seed, scramble_key_);
  return store_->Write(flag_number_, image);
}

// Returns the item index and a one-bit mask: with items "a+b" and "c", looking for "b" gives item
// 0 and mask 2. The loop stops at the shorter of the two lists, so the index is valid for flags_
// too.
std::optional<std::pair<std::size_t, std::uint8_t>> Gallery::FindName(std::string_view name, const char* what) const {
  for (std::size_t i = 0; i < items_.size() && i < flags_.size(); ++i) {
    const auto names = SplitNames(items_[i]);
    for (std::size_t k = 0; k < names.size(); ++k) {
      // A flag byte has room for eight names, so the search leaves this item and goes on with the
      // next.
      if (k >= kMaxNamesPerItem) {
        DebugPrintf("Title: %s error: item(\"%s\") fname(\"%s\")", what, items_[i].c_str(), std::string(name).c_str());
        break;
      }
      if (SameName(names[k], name)) return std::pair{i, static_cast<std::uint8_t>(1U << k)};
    }
  }
  return std::nullopt;
}

bool Gallery::SetMeFlag(std::string_view name, bool save) {
  if (items_.empty() || name.empty() || name.front() == '*') return false;
  const auto found = FindName(name, "SetMeFlag");
  if (!found) return false;
  auto& flag = flags_[found->first];
  // A name already marked succeeds without a second list entry and without a save, even when save
  // is set.
  if ((flag & found->second) != 0) return true;
  flag = static_cast<std::uint8_t>(flag | found->second);
  AddSeenName(name);
  if (save) SaveFlags();
  return true;
}

bool Gallery::CheckFlag(std::string_view name) const {
  const auto found = FindName(name, "FindFlag");
  return found && (flags_[found->first] & found->second) != 0;
}

int Gallery::GetFlag(int item) const {
  return item >= 0 && static_cast<std::size_t>(item) < flags_.size() ? flags_[static_cast<std::size_t>(item)] : 0;
}

// Stores the name with a closing zero, the form in which the flag file is split on loading.
void Gallery::AddSeenName(std::string_view name) {
  seen_names_.insert(seen_names_.end(), name.begin(), name.end());
  seen_names_.push_back(0);
}

// Rebuilds the list without any entry that equals the name, ignoring ASCII case, since a name may
// have been added in another spelling than the item's.
void Gallery::RemoveSeenName(std::string_view name) {
  std::vector<std::uint8_t> kept;
  std::size_t start = 0;
  while (start < seen_names_.size()) {
    const auto end =
        std::find(seen_names_.begin() + static_cast<std::ptrdiff_t>(start), seen_names_.end(), std::uint8_t{0});
    const std::string entry(seen_names_.begin() + static_cast<std::ptrdiff_t>(start), end);
    if (!SameName(entry, name)) {
      kept.insert(kept.end(), entry.begin(), entry.end());
      kept.push_back(0);
    }
    start = static_cast<std::size_t>(end - seen_names_.begin()) + 1;
  }
  seen_names_ = std::move(kept);
}

// The flag byte of the item decides which of its names the flag file lists, so that the next load
// of the file gives the same byte back (as far as those names mark this item first).
void Gallery::StoreFlagNames(std::size_t item) {
  const auto names = SplitNames(items_[item]);
  for (std::size_t k = 0; k < names.size() && k < kMaxNamesPerItem; ++k) {
    if (names[k].empty() || names[k].front() == '*') continue;
    // Removing first keeps the name from being listed twice when its bit is set, and drops it when
    // the bit is clear.
    RemoveSeenName(names[k]);
    if ((flags_[item] & (1U << k)) != 0) AddSeenName(names[k]);
  }
}

void Gallery::SetFlag(int item, int value) {
  if (item < 0 || static_cast<std::size_t>(item) >= flags_.size() || !ValidItem(item)) return;
  // The file keeps the names seen, not the bytes: a byte set here holds until the flags are loaded
  // again, and the names are saved as they stand.
  flags_[static_cast<std::size_t>(item)] = static_cast<std::uint8_t>(value);
  // Returns without writing when no name has been seen yet.
  SaveFlags();
}

void Gallery::UnlockAll() {
  // Bits beyond an item's last name are set as well; StoreFlagNames looks only at the names that
  // exist.
  std::fill(flags_.begin(), flags_.end(), std::uint8_t{0xFF});
  for (std::size_t i = 0; i < flags_.size() && i < items_.size(); ++i) StoreFlagNames(i);
}

ItemState Gallery::StateOf(int item) const {
  if (!ValidItem(item)) return ItemState::kNone;
  const auto& text = items_[static_cast<std::size_t>(item)];
  if (!text.empty() && text.front() == '*') return ItemState::kNone;
  // One seen name is enough: an item of two names with flag byte 1 already counts as seen.
  return GetFlag(item) != 0 ? ItemState::kSeen : ItemState::kUnseen;
}

std::optional<std::string> Gallery::BalloonText(int item) const {
  if (item < 0 || static_cast<std::size_t>(item) >= balloons_.size()) return std::nullopt;
  return balloons_[static_cast<std::size_t>(item)];
}

void Gallery::SetPageMax(int count) {
  if (mode_ < 0) return;
  // The mode is used as an index, so mode 3 needs at least four entries.
  GrowTo(page_count_, static_cast<std::size_t>(mode_) + 1);
  page_count_[static_cast<std::size_t>(mode_)] = count;
}

void Gallery::SetPage(int page) {
  if (mode_ < 0) return;
  GrowTo(page_, static_cast<std::size_t>(mode_) + 1);
  page_[static_cast<std::size_t>(mode_)] = page;
}

// Gives -1 when no mode is set or the mode has no entry yet; an entry that growing the list filled
// in reads as 0.
int Gallery::CurrentPage() const {
  if (mode_ < 0 || static_cast<std::size_t>(mode_) >= page_.size()) return -1;
  return page_[static_cast<std::size_t>(mode_)];
}

void Gallery::TurnPage(int delta) {
  if (mode_ < 0 || static_cast<std::size_t>(mode_) >= page_count_.size()) return;
  const int count = page_count_[static_cast<std::size_t>(mode_)];
  // A count of -1 switches page turning off for this mode.
  if (count == -1) return;
  const int p = CurrentPage() + delta;
  GrowTo(page_, static_cast<std::size_t>(mode_) + 1);
  // Pages run from 1 to count and wrap at both ends: with 5 pages, one step on from 5 gives 1 and
  // one step back from 1 gives 5.
  page_[static_cast<std::size_t>(mode_)] = p <= 0 ? count : (p > count ? 1 : p);
}

std::optional<std::vector<ItemMenuEntry>> Gallery::OpenItemMenu(int item, std::span<const std::string> texts) {
  // Set before any check, because ItemCallScript needs the item even when no menu is built for it.
  menu_item_ = item;
  if (!ValidItem(item)) return std::nullopt;
  const auto names = SplitNames(items_[static_cast<std::size_t>(item)]);
  if (names.size() < 2) {
    choice_ = 0;
    return std::nullopt;
  }
  if (static_cast<std::size_t>(item) >= flags_.size()) return std::nullopt;
  // Building closes the menu still open (its choice goes with it), even when no new one is built.
  menu_enabled_.clear();
  choice_ = -1;
  std::vector<ItemMenuEntry> entries;
  // The empty list still differs from nothing: the menu counts as built, but DecideItemMenu
  // refuses every index.
  if (names.size() > kMaxNamesPerItem) return entries;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const bool enabled = (flags_[static_cast<std::size_t>(item)] & (1U << k)) != 0;
    entries.push_back({k < texts.size() ? texts[k] : std::string(), enabled});
    menu_enabled_.push_back(enabled);
  }
  return entries;
}

// A refused index leaves the earlier choice as it was.
bool Gallery::DecideItemMenu(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= menu_enabled_.size() ||
      !menu_enabled_[static_cast<std::size_t>(index)]) {
    return false;
  }
  choice_ = index;
  return true;
}

std::optional<std::string> Gallery::ItemCallScript(int k) const {
  if (!ValidItem(menu_item_) || k < 0) return std::nullopt;
  const auto names = SplitNames(items_[static_cast<std::size_t>(menu_item_)]);
  if (static_cast<std::size_t>(k) >= names.size() || !IsPlainName(names[static_cast<std::size_t>(k)]))
    return std::nullopt;
  return names[static_cast<std::size_t>(k)];
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast matters where char is signed: bytes from 0x80 up, as in multibyte text, would
  // otherwise be negative and be rejected as control characters.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace title
