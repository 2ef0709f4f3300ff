// Link choices: layers on the scenario screen (sprites or pictures) made clickable. The player
// moves the focus with the pointer, the arrow keys (the nearest link inside a 45-degree cone of the
// key's direction) or the wheel, and decides with Enter or a click; links with equal codes are one
// group, focused and decided together. The layers themselves are reached through LinkLayers,
// which the layer list fills in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adv/links/link_layers.h"
#include "adv/process/scenario_service_interfaces.h"
#include "platform/win_types.h"

// What a link choice needs of the layer that is a link: the layer list's view of it.
using LinkTarget = LinkLayerView;

class LinkLayers {
 public:
  virtual ~LinkLayers() = default;
  // The layer of that name (compared without regard to case); false when there is none.
  virtual bool Find(const std::string& name, LinkTarget* out) = 0;
  // Plays a sprite motion, looped or once; `on_end` (once only) runs when it ends.
  virtual void PlayMotion(const std::string& layer, const std::string& motion, bool loop,
                          std::function<void()> on_end) = 0;
  virtual void ClearEndCallbacks(const std::string& layer) = 0;
  virtual void SetShake(const std::string& layer, float amplitude) = 0;
  // The hint sprite "_" + a link's name: focused hides it at once, otherwise it shows and fades out.
  virtual void ShowHint(const std::string& link, bool focused) = 0;
  virtual void PlaySound(const char* cue) = 0;
  virtual void WarpPointer(int x, int y) = 0;
  // A pointer move at the pointer's place reaches the choice again (posted to the main window).
  virtual void PostPointerMove() = 0;
};

// Arrow directions for ChooseLinkInDirection.
enum class LinkDirection { kLeft, kUp, kRight, kDown };

// The link an arrow key moves to: among the links other than `focused`, those inside the 45-degree
// cone of the direction from `origin` (the distance along the direction at least the sideways
// distance), the cheapest by the sum of both distances (the first on a tie); with none and no link
// focused, the nearest link by squared distance. -1 when there is none.
int ChooseLinkInDirection(const std::vector<POINT>& positions, int focused, POINT origin, LinkDirection direction);

struct ScriptLink {
  std::string name;
  std::int32_t code = 0;
  std::map<int, std::string> motions;  // 0 normal, 1 focused, 2 decided, 3 focus-in, 4 focus-out
};

class LinkChoice : public LinkService {
 public:
  explicit LinkChoice(LinkLayers* layers) : layers_(layers) {}

  // `_setlink`: the layer becomes a link answering with `code`; its motions are the non-empty
  // patterns up to the first empty one.
  void SetLink(const std::string& name, std::int32_t code, const std::vector<std::string>& patterns) override;
  // `_startlink`: opens the choice; during a replay the decision history answers instead.
  void StartLink(bool cancelable, const std::string& cancel_name) override;
  void ClearLinks() override;
  bool HasLink(const std::string& name) const override;

  void FocusLinkGroup(int index);
  void UnfocusLinkGroup();
  void UnfocusLink() override;
  void DecideLink(int index);

  bool LinksExist() override { return !links.empty(); }
  bool LinkChoiceOpen() override { return open; }
  void LinkKey(int virtual_key) override;
  void LinkHover(int x, int y) override;
  void DecideFocusedLink() override;
  void LinkWheel(int wheel) override;
  void HoverAgain() override;

  std::vector<ScriptLink> links;
  int focused = -1;
  bool open = false;
  bool cancelable = false;
  std::string cancelName;

 private:
  bool Position(int index, POINT* out);
  // The pointer's position; false when the game window is not active or the pointer lies off it.
  static bool Pointer(POINT* out);
  void SameGroup(int index, const std::function<void(ScriptLink&)>& fn);
  void PlayGroupMotions(int index, int first, int then, float shake);
  void Arrow(LinkDirection direction);
  // The hint sprites follow the focus: the focused link's hides, the others show and fade.
  void ShowHints();
  void CloseChoice();
  LinkLayers* layers_;
  int wheel_ = 0;
  std::optional<POINT> warpedTo_;  // where the arrows last warped the pointer, its move still to come
};
