// Names of pictures, sprites and models as scripts give them, turned into paths that stay in their
// folder: a face name stays under "face\", a stand under "stand\", and so on. A script name is
// relative to its folder; it may hold sub-folders but no "..", no drive or root, no empty part and
// no zero byte. The one way out of a picture folder is the prefix "..\sprite\", which names a
// picture of the sprite folder. A refused name is logged and gives no path.
#pragma once

#include <string>
#include <string_view>

// True when `name` stays inside the folder it is given for (the rule above, without the prefix).
bool ConfinedName(std::string_view name);

// The path of the picture `name` of the picture folder `folder` ("face", "stand", "visual",
// "trans"); a name beginning with "..\sprite\" (either separator, any case) is the picture of that
// name in the sprite folder (".png" when it has no extension). Empty, with "Picture name refused:
// <folder>\<name>" logged, when the name leaves its folder.
std::string PicturePath(const char* folder, std::string_view name);

// The settings file of the Live2D model `name` ("<name>\<name>" in the model folder), or empty with
// "Model name refused: <name>" logged.
std::string ModelPath(std::string_view name);

// A sprite file name that stays in the sprite folder: the name itself, or empty with "Sprite name
// refused: <name>" logged.
std::string SpriteName(std::string_view name);
