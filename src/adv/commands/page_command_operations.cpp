/*
 * Connects script function names to the page commands by giving FillScriptOperation one small
 * lambda per name. The lambdas adapt arguments and results, and for text that will be shown they
 * run a check before the command. The work itself and the state it changes belong to the commands
 * called.
 */
#include "adv/commands/page_command_operations.h"

#include <cstdint>
#include <optional>
#include <string>

#include "adv/commands/page_commands.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/global_words.h"
#include "adv/message/message_text_state.h"
#include "adv/message/script_text_encoding.h"
#include "adv/process/script_process_frame.h"
#include "script/bindings/script_operations.h"

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

void FillPageCommandOperations() {
  FillScriptOperation("_text", [](S line) {
    CheckShownScriptText("_text", line);  // when the script gives it, before a later _name of the page
    CmdText(line);
  });
  FillScriptOperation(
      "_font", [](float scale, I weight, bool italic, bool underline, bool strikeout, S face, I red, I green, I blue) {
        // CmdFont takes an empty face as the player's own font, and a negative weight keeps that
        // of the font it starts from.
        CmdFont(scale, weight, italic, underline, strikeout, face, red, green, blue);
      });
  FillScriptOperation("_frame", [](S frame, S variant, bool force) { CmdFrame(frame, variant, force); });
  FillScriptOperation("_name", [](S name) {
    // Checks the name as the script wrote it, before CmdName turns a form like "#3" into a global
    // word.
    CheckShownScriptText("_name", name);
    CmdName(name);
  });
  FillScriptOperation("_page", [](I page, double wait, bool read) { CmdPage(page, wait, read); });
  // The result goes back to the script: 0 for a plain timed wait, the layer's wait state when a
  // layer is named.
  FillScriptOperation("_wait", [](S layer, double seconds, bool text) { return CmdWait(layer, seconds, text); });
  FillScriptOperation("_strict_wait", [](double seconds, bool flag) { CmdStrictWait(seconds, flag); });
  FillScriptOperation("_branch", [](I index, S l1, S l2, S l3, S l4, S l5, S l6, S l7, S l8, S l9, S l10, S l11, S l12,
                                    S l13, S l14, S l15, S l16) {
    // Index 0 picks l1 and 15 picks l16. CmdBranch refuses other indexes, and a null or empty
    // label makes no jump.
    const char* const labels[16] = {l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12, l13, l14, l15, l16};
    CmdBranch(index, labels);
  });
  FillScriptOperation("_save", [](S label, S title, bool flag) {
    // Only the title is checked here; CmdSave judges the label itself, and only while saving is
    // enabled.
    CheckShownScriptText("_save", title);  // the title the save screens show
    CmdSave(label, title, flag);
  });
  // CmdCurtain turns a negative time into half a second.
  FillScriptOperation("_curtain", [](bool closed, double time) { CmdCurtain(closed, time); });

  FillScriptOperation("_SetTextDrawTime", [](double delay) { SetTextDrawTime(delay); });
  FillScriptOperation("_SetTextDrawPoint", [](I column, I row) { SetTextDrawPoint(column, row); });
  FillScriptOperation("_SetTextColumn", [](I columns) { SetTextColumn(columns); });
  FillScriptOperation("_GetTextColumn", [] { return GetTextColumn(); });
  // A null text counts as empty, so its length is 0.
  FillScriptOperation("_GetMsgLength",
                      [](S text) { return static_cast<double>(GetMsgLength(text ? text : "").size()); });
  FillScriptOperation("_SetEnterCursor",
                      [](bool show, bool follow, bool no_sprite) { SetEnterCursor(show, follow, no_sprite); });
  FillScriptOperation("_SetCancelLabel", [](S label) { SetCancelLabelOfTop(label); });
  FillScriptOperation("_GetCancelLabel", []() -> std::optional<std::string> {
    const char* label = GetCancelLabel();
    // A null label is returned as no value, which keeps it apart from an empty string.
    if (!label) return std::nullopt;
    return std::string(label);
  });
  FillScriptOperation("_IsCancelInput", [] { return IsCancelInput(); });
}
