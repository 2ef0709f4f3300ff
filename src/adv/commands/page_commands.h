// The bodies of the script functions that shape the message window and pace the scenario: the
// window's font and frame, the speaker's name, the page's text and end, waits, branches, save
// points and the curtain. They write the current page record and the state of the script process.
#pragma once

#include <cstdint>
#include <string>

// `_text`: queues a line into the current page record.
void CmdText(const char* line);
void CmdFont(float scale, std::int32_t weight, bool italic, bool underline, bool strikeout, const char* face,
             std::int32_t red, std::int32_t green, std::int32_t blue);
void CmdFrame(const char* frame, const char* variant, bool force);
void CmdName(const char* name);
void CmdPage(std::int32_t page, double wait, bool mark_read);
double CmdWait(const char* layer, double seconds, bool new_snapshot_text);
void CmdStrictWait(double seconds, bool flag);
// `_branch`: the label at `index` (0..15) of `labels`.
void CmdBranch(std::int32_t index, const char* const labels[16]);
// `_save`: a save point at the label. A label or script name longer than a save's header holds
// throws sorvane::script::ScriptError before anything changes.
void CmdSave(const char* label, const char* title, bool flag);
void CmdCurtain(bool close, double seconds);
