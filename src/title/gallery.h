// The title gallery's tables: items (file names joined by "+"), tooltip texts, page counts by mode,
// one flag byte per item (bit k = the item's k-th name has been seen), the list of seen names and
// the flag file that keeps them, scrambled. Also the per-item menu's choice and the item calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace title {

// Where the gallery's flag file lives: a file of the save folder, numbered by the title script.
class FlagFileStore {
 public:
  virtual ~FlagFileStore() = default;
  // The file's bytes, or nothing when it does not exist.
  virtual std::optional<std::vector<std::uint8_t>> Read(int number) = 0;
  // Replaces the file whole; false when it could not be written.
  virtual bool Write(int number, std::span<const std::uint8_t> bytes) = 0;
};

// One entry of an item's menu: its text and whether its name has been seen.
struct ItemMenuEntry {
  std::string text;
  bool enabled = false;
};

// The state of an item as the layout sees it: -1 no valid item, 1 not yet seen, 2 seen.
enum class ItemState : int { kNone = -1, kUnseen = 1, kSeen = 2 };

class Gallery {
 public:
  static constexpr std::size_t kMaxNamesPerItem = 8;

  // The data files (contents as read; nothing for a missing file).
  bool LoadNames(std::span<const std::uint8_t> bytes);
  bool LoadBalloons(const std::optional<std::vector<std::uint8_t>>& bytes);
  bool LoadPages(std::span<const std::uint8_t> bytes);
  bool LoadScrambleKey(std::span<const std::uint8_t> bytes);

  // Flags from the flag file of the given number. Numbers that other files of the save folder use
  // are refused. Every save takes a fresh seed word.
  bool LoadFlagData(int number, FlagFileStore& store);
  bool SaveFlags();
  static bool IsReservedSaveNumber(int number);

  // Marks a name seen in the first item that lists it; saves the flags when save is set.
  bool SetMeFlag(std::string_view name, bool save);
  bool CheckFlag(std::string_view name) const;
  int GetFlag(int item) const;
  // Sets an item's flag byte for this run and saves the flags: the file keeps only the names seen,
  // so the byte holds until the flags are loaded again.
  void SetFlag(int item, int value);
  // The unlock word: every item's every name is seen; the next save of the flags writes them.
  void UnlockAll();

  const std::vector<std::string>& Items() const { return items_; }
  const std::vector<std::uint8_t>& Flags() const { return flags_; }
  const std::vector<std::uint8_t>& SeenNames() const { return seen_names_; }
  ItemState StateOf(int item) const;
  std::optional<std::string> BalloonText(int item) const;

  // Modes and pages.
  void SetMode(int mode) { mode_ = mode; }
  int Mode() const { return mode_; }
  void SetPageMax(int count);
  void SetPage(int page);
  void TurnPage(int delta);
  int CurrentPage() const;

  // The per-item menu. Opening it for an item of one name (or none) chooses entry 0 at once and
  // builds no menu (nothing, as for an unknown item or one past the flags). For an item of two names
  // or more a menu is built, which closes the one still open: the entries to show, none for an item
  // of more than eight names.
  std::optional<std::vector<ItemMenuEntry>> OpenItemMenu(int item, std::span<const std::string> texts);
  // The menu's decision: an enabled entry becomes the choice; false for a disabled one.
  bool DecideItemMenu(int index);
  int Choice() const { return choice_; }
  void CloseItemMenu() { choice_ = -1; }
  // The script that `_MeCall` runs: the k-th name of the last menu's item, only when it exists
  // and is a plain name.
  std::optional<std::string> ItemCallScript(int k) const;

  // Splits an item's text at "+".
  static std::vector<std::string> SplitNames(std::string_view item);

 private:
  bool ValidItem(int item) const { return item >= 0 && static_cast<std::size_t>(item) < items_.size(); }
  // The first item listing the name and the bit of the name in it; logs names listed ninth or later.
  std::optional<std::pair<std::size_t, std::uint8_t>> FindName(std::string_view name, const char* what) const;
  void AddSeenName(std::string_view name);
  void RemoveSeenName(std::string_view name);
  void StoreFlagNames(std::size_t item);

  std::vector<std::string> items_;
  std::vector<std::string> balloons_;
  std::uint32_t scramble_key_ = 0;
  std::vector<std::uint8_t> flags_;
  std::vector<std::uint8_t> seen_names_;
  FlagFileStore* store_ = nullptr;
  int flag_number_ = -1;
  int mode_ = -1;
  std::vector<std::int32_t> page_count_;
  std::vector<std::int32_t> page_;
  int menu_item_ = -1;
  std::vector<bool> menu_enabled_;
  int choice_ = -1;
};

// A name that may stand as a script name or a label: no folders, no parent steps, no drive.
bool IsPlainName(std::string_view name);

}  // namespace title
