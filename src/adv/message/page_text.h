// Putting the queued text lines of a page into the current window: the speaker name once, then each
// line laid out piece by piece, and the auto-mode wait the text adds.
#pragma once

#include <string>
#include <string_view>

// One `_text` line into the current window. False when a piece held a character that cannot be
// drawn or did not fit the page; a warning is logged then: "script:_text: warning. <script> <place>:
// the character 0x.. cannot be drawn ...: <text>" naming the first such character, else
// "script:_text: warning. <text>". `place` names the page in the script ("page 3").
bool DrawPageText(const std::string& text, std::string_view place = {});
// Every queued line of the current record, then the list is emptied; `place` names the page they
// are on. During a replay the pages
// the player will not see (all before the page it ends on) are not laid out: their lines go only
// to the backlog and the save's snapshot.
void CheckPageTexts(std::string_view place);
// A replay that ended before its target (stopped, or the script ran out) shows the page it stopped
// on: its lines, kept when they were skipped, are laid out now. Nothing when that page was drawn.
void ShowLastUnseenPage();
// Drops the kept lines (the replay reached its target).
void ForgetLastUnseenPage();

// Whether two font descriptions are the same, field by field.
struct LOGFONTA;
bool SameFontDesc(const LOGFONTA& a, const LOGFONTA& b);
