// The page wait: starting it when a page's text is complete, the auto countdown the page sets, and
// ending the page when the player moves on.
#pragma once

// The page waits for the player: an expired timed wait, no countdown, the enter cursor visible.
void StartPageWait();
// The countdown of a page: a wait w > 0 (seconds) runs w × 1000 ms plus the reveal time still to
// come and is kept as the page's fixed wait; otherwise auto mode decides.
void SetPageCountdown(double wait_seconds);
// The page ends on the player's advance: the wait, countdown and timed wait cleared, the page's
// lines done, the window hidden until the next page shows it, voices stopped with VoiceSkip.
void EndPageByPlayer();
