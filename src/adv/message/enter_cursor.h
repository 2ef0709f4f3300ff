// The enter cursor: the click-wait mark at the end of the page text (the sprite "dibo", or the mark
// glyph when no sprite is used or none exists).
#pragma once

// `_SetEnterCursor`: shown, following the text, drawn as the mark glyph instead of the sprite.
void SetEnterCursor(bool show, bool follow, bool no_sprite);
// Makes the cursor sprite when the sprite file exists (looked for once).
void CreateEnterCursorSprite();
// Where the cursor goes on the screen: the window's mark, or, when it follows the text, the end of
// the text where the text is drawn (at the text draw point when one is set); 3 line pitches left
// while a face is on the right.
struct EnterCursorPoint {
  double x = 0.0, y = 0.0;
};
EnterCursorPoint EnterCursorPosition();
// Places and draws the cursor (every frame, after the windows).
void DrawEnterCursor();
// Shows or hides the cursor with the page: the sprite's visibility and the text-complete mark.
void SetEnterCursorVisible(bool visible);
