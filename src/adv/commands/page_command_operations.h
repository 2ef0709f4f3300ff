// The script functions whose work is the page machinery's: the text, window, page, wait, branch,
// save-point and curtain commands, the message text settings and the cancel label.
#pragma once

// Fills their operation slots in the script function set.
void FillPageCommandOperations();
