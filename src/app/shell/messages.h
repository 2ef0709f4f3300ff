// The message bus that stands in for the main window's messages. Messages keep their numbers: the
// window messages the game handles, its private messages (1034 quit at once, 1036 wait, 1047 text
// input, 0x416 settings changed) and the window-menu command ids. The parts above the shell that
// the handler reaches are in shell_services.h.
#pragma once

#include "platform/win_types.h"

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;  // wparam's low word 0: the window lost the activity, else got it
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_UNICHAR = 0x0109;  // wparam a whole Unicode character
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;  // wparam's high word the wheel's move, 120 a notch
constexpr UINT WM_USER = 0x0400;

constexpr UINT kMsgQuitNow = 1034;  // ends the program at once
constexpr UINT kMsgTrayIcon = 1035;
constexpr UINT kMsgWait = 1036;              // wparam milliseconds
constexpr UINT kMsgSettingsChanged = 0x416;  // the scene in front runs its hooks for it
constexpr UINT kMsgTextInput = 1047;         // shows the text input for a pending request

constexpr int SW_SHOWMINIMIZED = 2;

constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_SNAPSHOT = 0x2C;

// Window-menu commands.
enum : int {
  kCmdQuickLoad = 41000,
  kCmdQuickSave = 41001,
  kCmdReturnToTitle = 41002,
  kCmdExit = 41003,
  kCmdToggleFullScreen = 41004,
  kCmdScreenImage = 41006,  // Print Screen
  kCmdDisplayFirst = 41011,
  kCmdDisplayLast = 41015,
  kCmdSkip = 41021,
  kCmdAuto = 41022,
  kCmdBacklog = 41023,
  kCmdSystemMenu = 41024,
  kCmdDisguise = 41033,
  kCmdDisguiseAlt = 41038,
  kCmdRestartGame = 41047,
  kCmdLoadFirst = 40200,
  kCmdLoadLast = 40310,
  kCmdSaveFirst = 40400,
  kCmdSaveLast = 40510,
};

HWND MainWindow();
void SetMainWindow(HWND window);

// Queues a message for the main loop.
void PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Handles one message at once.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Handles every queued message (those posted meanwhile too); returns how many.
int DispatchPendingMessages();
bool HasPendingMessages();
// Removes the queued messages numbered first to last; a quit request met on the way stays queued
// and ends the removal.
void RemovePendingMessages(UINT first, UINT last);

// The handler of every message.
LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A disguise screen started (true) or ended: the scenario's looping sounds stop or play again from
// their start, its background voices stop, and once it ended the frames run again unless something
// else holds them (Pause, a dialog box, an inactive window under PauseInactive).
void OnDisguiseChanged(bool exists);

// Set when the program starts to close (after WM_CLOSE was accepted).
bool IsQuitting();
// Set by message 1034: the main loop ends.
bool QuitRequested();
void ResetQuitState();

// Frames stand still while suspended (dialogs, Pause, inactive window).
extern bool FramesSuspended;
extern bool ModalDialogOpen;
