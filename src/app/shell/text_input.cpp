/*
 * Keeps the newest request in a weak pointer and passes it from the caller to the screen by way of
 * a posted window message. The caller's shared pointer keeps the request alive until it is shown,
 * and both sides follow its progress through the state field.
 */
#include "app/shell/text_input.h"

#include <utility>

#include "app/shell/messages.h"
#include "core/log.h"

namespace {
std::weak_ptr<INPUTTEXTINFO> pending;
std::function<void(std::shared_ptr<INPUTTEXTINFO>)> screen;
}  // namespace

std::shared_ptr<INPUTTEXTINFO> RequestTextInput(std::string prompt, std::string text) {
  if (auto older = pending.lock(); older && older->state == INPUTTEXTINFO::kNew)
    older->state = INPUTTEXTINFO::kCancelled;
  auto request = std::make_shared<INPUTTEXTINFO>();
  request->prompt = std::move(prompt);
  request->text = std::move(text);
  pending = request;
  PostMessage(MainWindow(), kMsgTextInput, 0, 0);
  return request;
}

void ShowPendingTextInput() {
  std::shared_ptr<INPUTTEXTINFO> request = pending.lock();
  // Two quick requests post two messages: the first shows the newest request, the second finds it
  // past kNew and returns.
  if (!request || request->state != INPUTTEXTINFO::kNew) return;
  if (!screen) {
    DebugPrintf("RequestTextInput: no text input screen; the request is cancelled.");
    request->state = INPUTTEXTINFO::kCancelled;
    return;
  }
  // Set before the call, so that a state written by the screen during the call is not overwritten.
  request->state = INPUTTEXTINFO::kShown;
  screen(request);
}

void SetTextInputScreen(std::function<void(std::shared_ptr<INPUTTEXTINFO>)> s) { screen = std::move(s); }

bool IsTextInputOpen() {
  const std::shared_ptr<INPUTTEXTINFO> request = pending.lock();
  return request && request->state != INPUTTEXTINFO::kDone && request->state != INPUTTEXTINFO::kCancelled;
}
