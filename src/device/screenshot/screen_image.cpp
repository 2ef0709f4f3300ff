/*
 * Saves the screen as a PNG first and only then looks at whether the same bytes may go to the
 * online service. A refused post changes just the log line: the saved path is returned either way.
 */
#include "device/screenshot/screen_image.h"

#include <vector>

#include "app/online/online_client.h"
#include "app/online/online_start.h"
#include "core/log.h"
#include "device/screenshot/screenshot.h"

namespace {

// Why the image cannot be posted now, or null when it can.
const char* not_posted_because() {
  const sorvane::online::OnlineClient& online = sorvane::online::Online();
  // The first condition that fails gives the reason, so the order decides what the log says when
  // several fail.
  if (online.ServiceAddress("").empty()) return "no online service is set";
  if (!online.ConnectNetwork()) return "the player has not allowed the network";
  if (!online.LoggedIn()) return "the game is not logged in to the online service";
  return nullptr;
}

}  // namespace

std::string SaveAndPostScreenImage() {
  std::vector<std::uint8_t> picture;
  const std::string path = TakeScreenshot(D3DXIFF_PNG, &picture);
  if (path.empty()) return path;
  if (const char* reason = not_posted_because()) {
    DebugPrintf("Screen image: saved as %s; not posted: %s.", path.c_str(), reason);
    return path;
  }
  DebugPrintf("Screen image: saved as %s; posting it to the online service.", path.c_str());
  // These are the bytes TakeScreenshot handed back, so the file is not read again.
  sorvane::online::PostScreenImageInBackground(std::string(picture.begin(), picture.end()));
  return path;
}
