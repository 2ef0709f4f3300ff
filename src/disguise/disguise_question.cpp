/*
 * Holds the one question that can be open and carries out its answer. ShowDisguiseConfirm fills it
 * in, Key turns key presses into a moved focus or an answer, and AnswerDisguiseQuestion closes it
 * and, on Yes, quits or releases the current disguise.
 */
#include "disguise/disguise_question.h"

#include <memory>
#include <utility>

#include "app/shell/application_identity.h"
#include "app/shell/messages.h"
#include "core/codepage.h"
#include "core/log.h"
#include "disguise/disguise.h"

namespace {

std::unique_ptr<disguise_question_t>& open_question() {
  static std::unique_ptr<disguise_question_t> q;
  return q;
}

}  // namespace

int disguise_question_t::Key(key_t key) {
  switch (key) {
    case kLeft:
    case kRight:
    case kTab:
      // With just two buttons, Left, Right and Tab all do the same: they swap the focus.
      focus = focus == kDisguiseYes ? kDisguiseNo : kDisguiseYes;
      return 0;
    case kEnter:
    case kSpace:
      return focus;
    case kEscape:
    case kNo:
      return kDisguiseNo;
    case kYes:
      return kDisguiseYes;
  }
  return 0;
}

bool ShowDisguiseConfirm(const std::string& text, const std::string& caption, int icon, disguise_yes_t on_yes) {
  if (open_question()) return false;
  auto q = std::make_unique<disguise_question_t>();
  q->text = text;
  q->caption = caption;
  if (q->caption.empty()) {
    const TDISGUISE* current = CurrentDisguise();
    // The disguise's caption may be null, and a std::string must not be assigned from a null
    // pointer.
    if (current && current->caption()) q->caption = current->caption();
  }
  if (q->caption.empty()) q->caption = GetApplicationTitle();
  q->icon = icon != 0 ? icon : 237;
  q->on_yes = on_yes;
  open_question() = std::move(q);
  // The log is in the narrow code page, as the content's texts in it are.
  const std::string narrow = sorvane::wide_to_multibyte(
      sorvane::StringToWide(sorvane::CP_UTF8_PAGE, text.c_str(), static_cast<std::ptrdiff_t>(text.size())));
  DebugPrintf("Disguise: asks \"%s\"", narrow.c_str());
  return true;
}

disguise_question_t* CurrentDisguiseQuestion() { return open_question().get(); }

void AnswerDisguiseQuestion(int answer) {
  // Taken out of the slot before anything is done, so no question counts as open while the
  // disguise is released; q keeps on_yes readable until the return.
  std::unique_ptr<disguise_question_t> q = std::move(open_question());
  if (!q) return;
  DebugPrintf("Disguise: answer %d", answer);
  if (answer != kDisguiseYes) return;
  if (q->on_yes == disguise_yes_t::kQuit) {
    PostMessage(MainWindow(), kMsgQuitNow, 0, 0);
  } else if (TDISGUISE* d = CurrentDisguise()) {
    d->ReleaseCurrent();
  }
}

void DropDisguiseQuestion() { open_question().reset(); }
