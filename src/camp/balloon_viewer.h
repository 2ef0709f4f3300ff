// The help balloon at the bottom of the camp's screens. Menus hold three kinds of handles and the
// balloon shows what the live ones ask for: a show token (visible while one lives), a dimming
// handle (the box translucent and the screen behind it blurred while one lives, the newest
// deciding how much) and help entries (the newest live entry's text is shown, one step late). The
// builders of the entries for items, skills and commands write their lines through a writer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camp/viewer.h"
#include "core/basic_string.h"
#include "core/scene/advancer.h"
#include "data/records.h"
#include "data/state/containers.h"

namespace sorvane::widget {
class balloon_box_t;
}

namespace sorvane::data {
class item_t;
}

namespace sorvane::camp {

// The balloon's place on the virtual screen.
inline constexpr int kBalloonWidth = 896;
inline constexpr int kBalloonHeight = 144;
inline constexpr int kBalloonLeft = 192;
inline constexpr int kBalloonTop = 560;
// The advancer priority of the balloon: after the panels.
inline constexpr std::int32_t kBalloonAdvancePriority = 0x7FFFFFFB;
// The light edge of the balloon's texts in a battle.
inline constexpr D3DCOLOR kBattleEdgeColour = 0xFFF0F1DA;

class balloon_viewer_t : public base_viewer_t, public advancer::node_t {
 public:
  using text_t = basic_string_t<char>;

  // A dimming request: its alpha; when it goes the box's target alpha is worked out again.
  class sheer_t {
   public:
    sheer_t(std::weak_ptr<balloon_viewer_t> viewer, double alpha) : viewer(std::move(viewer)), alpha(alpha) {}
    ~sheer_t();
    sheer_t(const sheer_t&) = delete;
    sheer_t& operator=(const sheer_t&) = delete;
    std::weak_ptr<balloon_viewer_t> viewer;
    double alpha;
  };
  // The blur behind the box, on while one lives.
  class bokeh_t {
   public:
    explicit bokeh_t(const std::shared_ptr<widget::balloon_box_t>& box);
    ~bokeh_t();
    bokeh_t(const bokeh_t&) = delete;
    bokeh_t& operator=(const bokeh_t&) = delete;
    std::weak_ptr<widget::balloon_box_t> box;
  };
  using sheer_pair_t = std::pair<std::shared_ptr<sheer_t>, std::shared_ptr<bokeh_t>>;

  // One piece of an entry, drawn into the balloon when its entry is shown.
  class part_t {
   public:
    virtual ~part_t() = default;
    virtual void draw(draw::has_children_t& root, std::vector<std::shared_ptr<void>>& widgets,
                      const balloon_viewer_t& viewer) const = 0;
  };
  // A text at x (10-pixel units) and y (quarter lines of 7 pixels), aligned -1 left, 0 centre, 1
  // right; advance: the quarter lines it moves the writer down.
  class text_part_t : public part_t {
   public:
    void draw(draw::has_children_t& root, std::vector<std::shared_ptr<void>>& widgets,
              const balloon_viewer_t& viewer) const override;
    double x = 0.0;
    int y = 0;
    int align = -1;
    text_t text;
    int advance = 4;
    D3DCOLOR colour = 0xFF000000;
    bool wide = false;
  };

  struct entry_t {
    std::weak_ptr<int> token;
    unsigned serial = 0;
    std::vector<std::shared_ptr<part_t>> parts;
  };

  // What the content builders write through; token is the handle finally given to the caller.
  class writer_t {
   public:
    // Adds a text (cut at line separators when split); the y after it.
    int add_text(int y, int align, const text_t& text, bool split, bool wide, double x);
    int add_line(int y, const text_t& text, bool split, bool wide, double x);
    std::shared_ptr<int> token;
    std::vector<std::shared_ptr<part_t>>* parts = nullptr;
  };

  // A piece of a split text and the quarter lines it advances.
  struct line_piece_t {
    text_t text;
    int advance = 4;
  };

  // Made by a pre-shared maker; steps with the system's advancers.
  explicit balloon_viewer_t(system_t& system);

  std::shared_ptr<void> show();
  std::shared_ptr<sheer_pair_t> sheer(bool strong);
  writer_t new_entry();
  std::shared_ptr<void> text(const text_t& title, const text_t& body, bool title_wide = false, bool body_wide = false);
  // The help of a command: the btText entry as title, element 1 of its array as body.
  std::shared_ptr<void> text_id(int id);
  bool advance(const advancer::step_t& step) override;
  // Works out the box's target alpha from the newest live dimming request (1.0 without one).
  void update_sheer();

  // A youkon distribution to preview: values (indices 0 to 3, as the valet's own; null: none), the
  // kind being worked on (1 to 3; 0 and 4 none), its pending change, and whether the valet is shown
  // as if its own values were all 0.
  struct youkon_t {
    const std::array<std::int32_t, 4>* values = nullptr;
    int kind = 4;
    int change = 0;
    bool hide = false;
  };
  // A youriki preview: added to the rank, taken from the youriki value, and whether they apply.
  struct youriki_t {
    int rank_change = 0;
    int points_change = 0;
    bool changed = false;
  };
  // One youriki skill of a profile: held at the previewed level and rank, its skill entry and text.
  struct youriki_row_t {
    bool learned = false;
    const std::uint8_t* entry = nullptr;
    text_t text;
  };

  // The valet profiles (each also keeps the valet's figure shown) and the party table.
  std::shared_ptr<void> valet(std::int32_t valet_id);
  std::shared_ptr<void> valet_level(std::int32_t valet_id, int levels);
  std::shared_ptr<void> valet_youriki(std::int32_t valet_id, const int& rank_change, int current_rank);
  std::shared_ptr<void> valet_youkon(std::int32_t valet_id, const std::array<std::int32_t, 4>* values, int kind,
                                     int change, bool hide);
  std::shared_ptr<void> raw_valet(std::int32_t valet_id, int levels, bool level_mode, const youkon_t& youkon,
                                  const youriki_t& youriki);
  std::shared_ptr<void> party(int text_id, const std::vector<std::int32_t>& members);
  // Every youriki skill the valet can ever gain, marked by whether it is held at level and rank;
  // those the change would add carry the blue tag.
  static std::vector<youriki_row_t> youriki_list(const data::valet_entry_t& valet, int level, int rank,
                                                 const text_t& blue);

  // The help builders of items, skills and commands.
  std::shared_ptr<void> item(const data::item_t& item, int delta);
  std::shared_ptr<void> skill(std::int32_t skill_id, std::pair<std::int32_t, std::int32_t> shortcut,
                              data::skill_record_t record, const void* row);
  std::shared_ptr<void> command_item(int id, const data::item_t* item);
  // The key label of a shortcut ("1" to "9", then "0"); empty when the pair is no shortcut.
  static text_t shortcut_label(std::pair<std::int32_t, std::int32_t> key);
  // Every match of the pattern held in btText 230 becomes one space; the text as it is when that
  // entry is no pattern.
  static text_t flatten(const text_t& text);
  // Cuts a text at "\r\n", "\r", "\n" and "/": a lone line feed advances one quarter line, the
  // others four.
  static std::vector<line_piece_t> split_lines(const text_t& text);

  bool in_battle() const { return in_battle_; }
  const std::shared_ptr<D3DFont_UserIcon>& icons() const { return icons_; }
  const std::shared_ptr<widget::balloon_box_t>& box() const { return box_; }
  double box_target_alpha() const { return box_target_alpha_; }
  unsigned shown_serial() const { return shown_serial_; }
  const std::vector<std::shared_ptr<void>>& widgets() const { return widgets_; }
  // The serial counter, for a test of its wrap.
  unsigned& serial_counter() { return serial_counter_; }

 private:
  std::weak_ptr<balloon_viewer_t> weak_self() const;
  // The skill effect summary at the top right; values suppressed: no numbers.
  void skill_summary(writer_t& writer, data::skill_record_t record, bool suppressed) const;
  // The stats line at y 13 of an item; the y after it.
  int stats_line(writer_t& writer, const data::item_t& item, int delta) const;

  std::weak_ptr<void> show_token_;
  std::weak_ptr<bokeh_t> blur_;
  std::vector<std::weak_ptr<sheer_t>> sheers_;
  double box_target_alpha_ = 1.0;
  bool snap_ = true;
  std::shared_ptr<D3DFont_UserIcon> icons_;
  unsigned serial_counter_ = 0;
  std::map<std::uint64_t, entry_t> entries_;
  unsigned shown_serial_ = 0;
  std::vector<std::shared_ptr<void>> widgets_;
  int countdown_ = 0;
  std::shared_ptr<widget::balloon_box_t> box_;
  bool in_battle_ = false;
  std::vector<std::weak_ptr<int>> tokens_;
};

}  // namespace sorvane::camp
