#include "system/toplevel_process.h"

#include <utility>
#include <vector>

#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "system/scene_hold.h"
#include "system/toplevel_background.h"
#include "system/toplevel_menu.h"

namespace {

std::weak_ptr<toplevel_t>& current_process() {
  static std::weak_ptr<toplevel_t> p;
  return p;
}

// The picture of the scene under the open menus: the one the token keeps, or a new one of the
// screen, which the token then keeps. A game replaced while the menus were open is taken anew.
std::shared_ptr<toplevel_background_t> ScenePicture() {
  const std::shared_ptr<toplevel_menu_t::caller_t> token = CurrentToplevelToken();
  if (token && token->mark == 0 && token->scene_picture) return token->scene_picture;
  std::shared_ptr<toplevel_background_t> picture = toplevel_background_t::Capture(1.5 * 1.25 * ScreenScale);
  if (token) token->scene_picture = picture;
  return picture;
}

}  // namespace

toplevel_registration_t::toplevel_registration_t(std::weak_ptr<toplevel_t> process, std::uint32_t key)
    : process_(std::move(process)), key_(key) {}

toplevel_registration_t::~toplevel_registration_t() {
  if (key_ == 0) return;
  if (std::shared_ptr<toplevel_t> p = process_.lock()) p->Unregister(key_);
}

toplevel_t::toplevel_t() : CProcess(kName) {
  background_ = ScenePicture();
  HoldSceneStill();
}

toplevel_t::~toplevel_t() {
  ReleaseScene();
  background_.reset();
  DIApplication::Instance().Refresh();
}

std::unique_ptr<toplevel_registration_t> toplevel_t::Register(toplevel_handler_t handler) {
  if (!handler) return std::make_unique<toplevel_registration_t>();
  const std::uint32_t key = --next_key_;
  handlers_[key] = std::move(handler);
  return std::make_unique<toplevel_registration_t>(weak_from_this(), key);
}

void toplevel_t::Unregister(std::uint32_t key) {
  auto it = handlers_.find(key);
  if (it != handlers_.end()) it->second = nullptr;
}

bool toplevel_t::Walk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A handler may register a new menu (a key below every present one, so the walk does not reach
  // it) or empty entries; entries are never erased while the process lives.
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (!it->second) continue;
    toplevel_handler_t handler = it->second;  // the entry may be emptied during the call
    if (!handler(window, message, wparam, lparam)) return false;
  }
  return true;
}

int toplevel_t::Update(double dt) {
  double step = dt;
  return Walk(MainWindow(), kMsgToplevelTick, 0, reinterpret_cast<LPARAM>(&step)) ? 1 : 0;
}

int toplevel_t::WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return Walk(window, message, wparam, lparam) ? 1 : 0;
}

int toplevel_t::Draw() {
  ClearToBlack();
  if (background_) background_->Draw();
  return 1;
}

std::shared_ptr<toplevel_t> GetToplevelProcess() {
  if (std::shared_ptr<toplevel_t> p = current_process().lock()) return p;
  // The process stack holds the first reference; the last shared pointer gives it back.
  std::shared_ptr<toplevel_t> p(new toplevel_t(), [](toplevel_t* q) { q->Release(); });
  current_process() = p;
  return p;
}
