// Text input requested by scripts: a request is published here and message 1047 asks the main
// window to show the text input for it; the screen that shows it fills in the text and the state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct INPUTTEXTINFO {
  enum state_t : std::int32_t { kNew = 0, kShown = 1, kDialogOpen = 2, kDone = 3, kCancelled = 4 };
  std::string prompt;
  std::string text;  // the default on entry, the player's input on return
  std::int32_t max_length = 2147483647;
  std::int32_t state = kNew;
  std::uint8_t accepted = 0;
};

// Publishes a request; an older one still new is cancelled. Posts message 1047. The texts are taken
// over (a prompt or a default text may be megabytes).
std::shared_ptr<INPUTTEXTINFO> RequestTextInput(std::string prompt, std::string text);
// The handler of message 1047: hands the pending request to the text input screen, or cancels it
// when there is none.
void ShowPendingTextInput();
// The screen that shows a request (empty: none exists).
void SetTextInputScreen(std::function<void(std::shared_ptr<INPUTTEXTINFO>)> screen);
// Whether a text input is open: the newest request has not ended (it waits to be shown, is shown or
// its screen is up), so the keys are the player's typing and not the scene's.
bool IsTextInputOpen();
