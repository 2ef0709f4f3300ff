/*
 * Shows the newest live help entry in a box and fades that box when asked. The help methods get a
 * writer from new_entry, add positioned text parts and return a token; advance drops expired
 * entries at the top and turns the parts of the one left there into widgets. Visibility, dimming
 * and blur work the same way: the viewer keeps weak references, so releasing a handle ends its
 * effect. Dimming requests set a target that advance moves the box's alpha towards.
 */
#include "camp/balloon_viewer.h"

#include <algorithm>
#include <cmath>

#include "app/shell/screen_geometry.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "core/numbers.h"
#include "data/bt_config.h"
#include "data/query/camp_io.h"
#include "widget/box/balloon_box.h"
#include "widget/text/text_icons.h"

namespace sorvane::camp {

namespace {

// How fast the box's alpha moves to its target, per second.
constexpr double kFadeSpeed = 2.0;
// Dimming requests this close share one request.
constexpr double kSheerShare = 0.01;
// Draw flags of the balloon's texts.
constexpr std::int32_t kIconFlag = 0x800;
constexpr std::int32_t kWideFlag = 0x2000000;

// The token of the show handle: hides the balloon when the last one goes.
class show_t {
 public:
  explicit show_t(std::weak_ptr<balloon_viewer_t> viewer) : viewer_(std::move(viewer)) {}
  // The token may outlive the viewer, in which case there is nothing left to hide.
  ~show_t() {
    if (std::shared_ptr<balloon_viewer_t> viewer = viewer_.lock()) viewer->root->opacity = 0.0;
  }
  show_t(const show_t&) = delete;
  show_t& operator=(const show_t&) = delete;

 private:
  std::weak_ptr<balloon_viewer_t> viewer_;
};

}  // namespace

// By the time this runs the weak references to the request have expired, so update_sheer drops it
// and falls back to the request below.
balloon_viewer_t::sheer_t::~sheer_t() {
  if (std::shared_ptr<balloon_viewer_t> owner = viewer.lock()) owner->update_sheer();
}

// The blur is on from here until the last holder lets go; the box is held weakly, so it may go
// first.
balloon_viewer_t::bokeh_t::bokeh_t(const std::shared_ptr<widget::balloon_box_t>& b) : box(b) {
  if (b) b->set_blur(true);
}

balloon_viewer_t::bokeh_t::~bokeh_t() {
  if (std::shared_ptr<widget::balloon_box_t> b = box.lock()) b->set_blur(false);
}

balloon_viewer_t::balloon_viewer_t(system_t& owner)
    : base_viewer_t(owner, kBalloonPriority),
      advancer::node_t(kBalloonAdvancePriority),
      icons_(widget::make_text_icons()),
      in_battle_(owner.io_raw && owner.io_raw->in_battle()) {
  root->transform = draw::make_translation(static_cast<float>(kBalloonLeft), static_cast<float>(kBalloonTop));
  root->opacity = 0.0;
  owner.advancers().push_derived(std::shared_ptr<advancer::node_t>(base_viewer_t::shared_from_this(), this));
  // Four device pixels in from the region's edge at any display scale.
  const double scale = ScreenScale > 0.0 ? ScreenScale : 1.0;
  // At scale 2 this is 2 units, which scaling turns into 4 pixels; the fallback to 1 above keeps
  // the division defined.
  const auto inset = static_cast<float>(4.0 / scale);
  box_ = std::make_shared<widget::balloon_box_t>(
      widget::readable_rect_t{inset, inset, kBalloonWidth - inset, kBalloonHeight - inset});
  root->add_child(box_);
  parts.push_back(box_);
}

// Shares ownership with the base pointer while pointing at the derived object, so the result
// expires together with the viewer. It is empty when the base has no owner to give.
std::weak_ptr<balloon_viewer_t> balloon_viewer_t::weak_self() const {
  std::shared_ptr<base_viewer_t> self = base_viewer_t::shared_from_this();
  if (!self) return {};
  return std::shared_ptr<balloon_viewer_t>(self, const_cast<balloon_viewer_t*>(this));
}

// Callers share one token while it lives. A new one starts hidden, and snap_ makes the next
// running advance show the balloon at its target alpha at once instead of fading.
std::shared_ptr<void> balloon_viewer_t::show() {
  if (std::shared_ptr<void> token = show_token_.lock()) return token;
  auto token = std::make_shared<show_t>(weak_self());
  show_token_ = token;
  root->opacity = 0.0;
  snap_ = true;
  return token;
}

// Returns a dimming request and the shared blur as a pair; both effects last while the caller
// keeps it.
std::shared_ptr<balloon_viewer_t::sheer_pair_t> balloon_viewer_t::sheer(bool strong) {
  auto result = std::make_shared<sheer_pair_t>();
  result->second = blur_.lock();
  if (!result->second) {
    result->second = std::make_shared<bokeh_t>(box_);
    blur_ = result->second;
  }
  const double alpha = battle::bt_config_double(strong ? 200 : 199, 0.5);
  while (!sheers_.empty() && sheers_.back().expired()) sheers_.pop_back();
  // Just the latest live request is compared: with 0.50 on top, 0.505 shares it while 0.52 is
  // pushed as a new one.
  std::shared_ptr<sheer_t> top = sheers_.empty() ? nullptr : sheers_.back().lock();
  if (top && std::fabs(top->alpha - alpha) <= kSheerShare) {
    result->first = top;
  } else {
    result->first = std::make_shared<sheer_t>(weak_self(), alpha);
    sheers_.push_back(result->first);
  }
  update_sheer();
  return result;
}

// The latest live request wins, and with none the target is fully opaque. A request that expired
// beneath a live one stays in the list until those above it go.
void balloon_viewer_t::update_sheer() {
  while (!sheers_.empty() && sheers_.back().expired()) sheers_.pop_back();
  std::shared_ptr<sheer_t> top = sheers_.empty() ? nullptr : sheers_.back().lock();
  box_target_alpha_ = top ? top->alpha : 1.0;
}

// Adds an empty entry on top and returns a writer into it. Map nodes do not move, so the parts
// pointer survives other insertions, but it is good only while the token is held, since an expired
// entry is erased.
balloon_viewer_t::writer_t balloon_viewer_t::new_entry() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.token.expired(); });
  // Counted unsigned so that the wrap is defined; 0 is never a serial.
  unsigned serial = serial_counter_ + 1;
  if (serial == 0) serial = 1;
  serial_counter_ = serial;
  auto token = std::make_shared<int>(0);
  // One above the highest key left, so the newest entry is last. Keys can come back: with 0 and 1
  // present, dropping 1 gives the next entry key 1 again, which is why advance compares serials
  // instead.
  const std::uint64_t key = entries_.empty() ? 0 : entries_.rbegin()->first + 1;
  entry_t& entry = entries_[key];
  entry.token = token;
  entry.serial = serial;
  while (!tokens_.empty() && tokens_.back().expired()) tokens_.pop_back();
  tokens_.push_back(token);
  return writer_t{token, &entry.parts};
}

// Adds the text as one part, or as one per piece when split, and returns the row after the last.
// Without a parts list it writes nothing and returns y as given.
int balloon_viewer_t::writer_t::add_text(int y, int align, const text_t& text, bool split, bool wide, double x) {
  if (!parts) return y;
  auto add = [&](const text_t& piece, int advance) {
    auto part = std::make_shared<text_part_t>();
    part->x = x;
    part->y = y;
    part->align = align;
    part->text = piece;
    part->advance = advance;
    part->wide = wide;
    parts->push_back(std::move(part));
    y += advance;
  };
  if (!split) {
    add(text, 4);
    return y;
  }
  for (const line_piece_t& piece : split_lines(text)) add(piece.text, piece.advance);
  return y;
}

int balloon_viewer_t::writer_t::add_line(int y, const text_t& text, bool split, bool wide, double x) {
  return parts ? add_text(y, -1, text, split, wide, x) : y;
}

// Cuts at "/", CR, LF or CR LF; a lone LF moves down 1 row and the others 4. "a/b", LF, "c" gives
// a with 4, b with 1 and c with 4. Two separators in a row give an empty piece that just moves
// down, while one at the end adds no piece after it.
std::vector<balloon_viewer_t::line_piece_t> balloon_viewer_t::split_lines(const text_t& text) {
  // The separators are single bytes that are never the second byte of a double-byte character of
  // the narrow code page, so the bytes can be cut where the wide text would be.
  std::vector<line_piece_t> pieces;
  const std::string_view bytes = text.view();
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n' && c != '/') continue;
    const std::size_t piece_end = i;
    int advance = 4;
    // The pair is taken as one separator, otherwise the LF would add an empty piece of its own.
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (c == '\n') {
      advance = 1;
    }
    pieces.push_back({text_t::create(bytes.substr(start, piece_end - start)), advance});
    start = i + 1;
  }
  if (start < bytes.size()) pieces.push_back({text_t::create(bytes.substr(start)), 4});
  return pieces;
}

std::shared_ptr<void> balloon_viewer_t::text(const text_t& title, const text_t& body, bool title_wide, bool body_wide) {
  writer_t writer = new_entry();
  writer.add_text(1, -1, title, false, title_wide, 0);
  writer.add_text(5, -1, body, true, body_wide, 0);
  return writer.token;
}

std::shared_ptr<void> balloon_viewer_t::text_id(int id) {
  return text(camp::text_id(id), text_id_at(id, 1), false, false);
}

// Moves the box's alpha while the balloon is shown, then checks whether the top entry changed and
// rebuilds the texts. Nothing moves while the step is not running.
bool balloon_viewer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (!show_token_.expired()) {
    if (snap_) {
      snap_ = false;
      root->opacity = 1.0;
      box_->set_alpha(box_target_alpha_);
    } else {
      const double now = box_->alpha;
      // At 2 per second a change from 1.0 to 0.5 takes a quarter of a second; the min and max
      // below stop it at the target.
      const double move = kFadeSpeed * step.dt;
      const double next =
          now < box_target_alpha_ ? std::min(box_target_alpha_, now + move) : std::max(box_target_alpha_, now - move);
      box_->set_alpha(next);
    }
  }
  while (!entries_.empty() && entries_.rbegin()->second.token.expired()) entries_.erase(std::prev(entries_.end()));
  // Serial 0 means no entry. When the newest entry is released, the one beneath it has a different
  // serial and is drawn again.
  const unsigned top = entries_.empty() ? 0 : entries_.rbegin()->second.serial;
  if (top != shown_serial_) {
    shown_serial_ = top;
    countdown_ = 2;
  }
  // A change seen in this call brings the count from 2 to 1, so the parts are drawn in the next
  // running call; another change before then starts the count over.
  if (countdown_ > 0 && --countdown_ == 0) {
    std::vector<std::shared_ptr<void>> fresh;
    if (!entries_.empty())
      for (const std::shared_ptr<part_t>& part : entries_.rbegin()->second.parts) part->draw(*root, fresh, *this);
    // Replaced after the new parts are on the root, so the old widgets are held until then; with
    // no entry the list becomes empty.
    widgets_ = std::move(fresh);
  }
  return true;
}

void balloon_viewer_t::text_part_t::draw(draw::has_children_t& root, std::vector<std::shared_ptr<void>>& widgets,
                                         const balloon_viewer_t& viewer) const {
  // One column is 10 units, so column 89 lies at 890.
  const auto x_px = static_cast<float>(round_half_even_double(x * 20 * 0.5));
  // One row is 7 units: row 1 gives 23.25, rounded to 23, and row 5 gives 51.25, rounded to 51, so
  // a normal line step of 4 rows is 28.
  const auto y_px = static_cast<float>(round_half_even_double(y * 2800.0 / 100.0 * 0.25 + 20 - 3.75));
  auto widget = std::make_shared<widget::font_text_t>(20, D3DXVECTOR2{x_px, y_px}, colour, 1.0);
  widget->set_text(text);
  widget->set_align(align, 1);
  widget->draw_flags &= ~kIconFlag;
  widget->icons = viewer.icons();
  if (wide)
    widget->draw_flags |= kWideFlag;
  else
    widget->draw_flags &= ~kWideFlag;
  if (viewer.in_battle()) {
    widget->outline_kind = 3;
    widget->outline_color = kBattleEdgeColour;
  }
  root.add_child(widget);
  widgets.push_back(std::move(widget));
}

}  // namespace sorvane::camp
