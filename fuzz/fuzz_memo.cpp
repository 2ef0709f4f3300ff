// The notepad memo file: decoded by its byte-order mark (or as the narrow code page), written back in
// the code page without a mark, and read again: what was written once comes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disguise/memo.h"
#include "disguise/memo_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = disguise::DecodeMemo(data, size);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lone_break = (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) ||
                            (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'));
    if (lone_break) std::abort();
  }
  // Written in the code page, a character it cannot hold becomes "?"; what was written once reads
  // back unchanged and writes the same bytes again.
  const std::string bytes = disguise::EncodeMemo(text);
  const std::u16string once = disguise::DecodeMemo(bytes.data(), bytes.size());
  const std::string bytes_again = disguise::EncodeMemo(once);
  if (bytes_again != bytes) std::abort();
  if (disguise::DecodeMemo(bytes_again.data(), bytes_again.size()) != once) std::abort();
  // The edit box takes the text and its keys anywhere in it.
  disguise::memo_editor_t editor;
  editor.SetText(text);
  for (std::size_t i = 0; i < size && i < 64; ++i)
    editor.Key(static_cast<disguise::memo_editor_t::key_t>(data[i] % (disguise::memo_editor_t::kTab + 1)));
  if (editor.caret() > editor.text().size()) std::abort();
  return 0;
}
