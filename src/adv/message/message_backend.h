// Where the message window's text goes: the fonts, the render texture of a window and the glyph
// draws into it. The device backend (device_message_backend.h) draws through the drawing device;
// without a backend the page text is not active, and pages still play.
#pragma once

#include <memory>
#include <string_view>

#include "platform/win_types.h"

class MessageFont;
struct LOGFONTA;
struct PageRecord;

class MessageBackend {
 public:
  virtual ~MessageBackend() = default;
  // A font from a description, or null when none can be made.
  virtual std::shared_ptr<MessageFont> MakeFont(const LOGFONTA& desc, float factor, int quality) = 0;
  // Makes sure the record's text texture and planes exist and makes the texture the render target;
  // false when they cannot be made.
  virtual bool BeginTextTarget(PageRecord& record) = 0;
  // Points drawing back at the back buffer.
  virtual void EndTextTarget() = 0;
  // Clears the record's text texture to opaque black (nothing when it has none).
  virtual void ClearTextTarget(PageRecord& record) = 0;
  // Draws a run into the record's text texture at (x, y) of the text layout. `sink`, when given and
  // non-zero, replaces the colour and receives the colour in force after the run.
  virtual void DrawGlyph(PageRecord& record, int x, int y, MessageFont& font, D3DCOLOR colour, D3DCOLOR* sink,
                         std::string_view text) = 0;
  // The height of each half of the record's text texture: a line of text must lie within it (the
  // screen height below the window's top row, unless the backend knows better).
  virtual int TextAreaHeight(const PageRecord& record) const;
};

// The backend in use; null when none is installed.
MessageBackend* GetMessageBackend();
void SetMessageBackend(MessageBackend* backend);
