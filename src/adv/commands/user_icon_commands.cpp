/*
 * Connects scripts to the icon sheet held by the font device: loading resolves the name in the
 * picture folder first, and the getters ask GetUserIconInfo for the fields they need, with null
 * for the rest.
 */
#include "adv/commands/user_icon_commands.h"

#include "app/files/path_table.h"
#include "core/log.h"
#include "device/font/user_icon.h"
#include "script/bindings/script_operations.h"

namespace {

// The picture folder of the resource path table.
constexpr int kPicturePathKind = 18;

}  // namespace

std::int32_t CmdLoadUserIcon(const char* file, std::int32_t div_x, std::int32_t div_y, std::int32_t size) {
  if (file == nullptr || *file == '\0') {
    ReleaseUserIcon();
    return 0;
  }
  // The name goes in as an argument of "%s", so a percent sign in it is not read as a format.
  const std::string path = MakeFilePath(kPicturePathKind, "%s", file);
  if (path.empty()) {
    DebugPrintf("_LoadUserIcon: \"%s\" names no picture of the game.", file);
    // The sheet in place is left alone here, so the answer is whether one is loaded.
    return GetUserIconInfo(nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
  }
  return LoadUserIcon(path.c_str(), div_x, div_y, size) ? 1 : 0;
}

std::string CmdGetUserIconPath() {
  std::string name;
  GetUserIconInfo(&name, nullptr, nullptr, nullptr);
  return name;
}

void FillUserIconOperations() {
  using sorvane::script::BoolBox;
  using sorvane::script::FillScriptOperation;
  using sorvane::script::USERICONINF;
  FillScriptOperation("_LoadUserIcon", [](const char* file, std::int32_t div_x, std::int32_t div_y, std::int32_t size) {
    return BoolBox{CmdLoadUserIcon(file, div_x, div_y, size)};
  });
  FillScriptOperation("_ReleaseUserIcon", [] { ReleaseUserIcon(); });
  FillScriptOperation("_GetUserIconPath", [] { return CmdGetUserIconPath(); });
  FillScriptOperation("_GetUserIconInfo", [] {
    // These zeros are the script's answer if the call fills nothing in.
    int div_x = 0, div_y = 0, size = 0;
    GetUserIconInfo(nullptr, &div_x, &div_y, &size);
    return USERICONINF{div_x, div_y, size};
  });
}
