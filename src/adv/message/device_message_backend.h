// The message window drawn through the drawing device: fonts are device fonts, a window's text goes
// into a render texture ("MSG", the upper window "UpperMSG") of two halves, a grey mask of the
// glyphs above and the coloured glyphs below, shown by three planes (shadow, mask, word). The
// backend remembers what each texture shows: after a device reset (which empties the textures, and
// may come with a new screen size) every window is laid out again for the current game rectangle and
// its text drawn again at the new scale; glyphs still waiting for their reveal show at once.
#pragma once

#include "adv/message/message_backend.h"

class DeviceMessageBackend final : public MessageBackend {
 public:
  std::shared_ptr<MessageFont> MakeFont(const LOGFONTA& desc, float factor, int quality) override;
  bool BeginTextTarget(PageRecord& record) override;
  void EndTextTarget() override;
  void ClearTextTarget(PageRecord& record) override;
  void DrawGlyph(PageRecord& record, int x, int y, MessageFont& font, D3DCOLOR colour, D3DCOLOR* sink,
                 std::string_view text) override;
  int TextAreaHeight(const PageRecord& record) const override;
};

// Installs the device backend as the message backend (once).
void UseDeviceMessageBackend();

// The height of each half of a record's text texture: the back-buffer height below the window's
// top row.
int TextHalfHeight(const PageRecord& record);
