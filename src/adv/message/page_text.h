// Putting the queued text lines of a page into the current window: the speaker name once, then each
// line laid out piece by piece, and the auto-mode wait the text adds.
#pragma once

#include <string>

// One `_text` line into the current window. False when a piece held a character that cannot be
// drawn or did not fit the page; the warning "script:_text: warning. <text>" is logged then.
bool DrawPageText(const std::string& text);
// Every queued line of the current record, then the list is emptied. During a replay the pages the
// player will not see (all before the page it ends on) are not laid out: their lines go only to the
// backlog and the save's snapshot.
void CheckPageTexts();
// A replay that ended before its target (stopped, or the script ran out) shows the page it stopped
// on: its lines, kept when they were skipped, are laid out now. Nothing when that page was drawn.
void ShowLastUnseenPage();
// Drops the kept lines (the replay reached its target).
void ForgetLastUnseenPage();

// Whether two font descriptions are the same, field by field.
struct LOGFONTA;
bool SameFontDesc(const LOGFONTA& a, const LOGFONTA& b);
