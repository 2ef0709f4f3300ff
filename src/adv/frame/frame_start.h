// Joins the message window's frame and button bar to the game: its object in the scenario's
// window-frame slot.
#pragma once

class MessageFrame;

void StartMessageFrame();
// The frame of the scenario in use, or null while its slot holds another object.
MessageFrame* CurrentMessageFrame();
