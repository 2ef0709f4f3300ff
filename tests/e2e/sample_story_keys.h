// Input for the sample's story shared by its played tests: the lines of an input file, in frames
// counted from the story's start.
#pragma once

namespace e2e {

// The story from the title to the peddler (as the shop's run plays it): Control runs the pages,
// Enter takes the crossroads' first option, Escape leaves the 3D scene and the tunnel's question
// takes its third option (Enter shows the question whole while it types, Enter again takes it). The
// shop: Enter ends the peddler's page, decides "Buy", opens the sword's one row and buys it (300 of
// the purse's 400); Escape leaves the goods and the shop, and Enter ends the peddler's last page.
// The full camp: Enter opens the belongings (the organize row, the bench's herbs and sword, the
// sword bought), Down three times reaches the sword bought, Enter opens its actions and Enter
// equips it.
constexpr const char* kStoryBuyAndEquip =
    "10 key down 0x1D\n20 key press 0x1C\n28 key press 0x1C\n36 key press 0x1C\n40 key up 0x1D\n"
    "42 key press 0x01\n60 key press 0xD0\n63 key press 0xD0\n64 key press 0x1C\n66 key press 0x1C\n"
    "110 key press 0x1C\n130 key press 0x1C\n150 key press 0x1C\n170 key press 0x1C\n"
    "200 key press 0x01\n230 key press 0x01\n260 key press 0x1C\n"
    "300 key press 0x1C\n320 key press 0xD0\n330 key press 0xD0\n340 key press 0xD0\n360 key press 0x1C\n"
    "380 key press 0x1C\n";

}  // namespace e2e
