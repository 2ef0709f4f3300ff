// Articulated figures loaded whole: the input is a project file (".sspj", when it holds a
// SpriteStudioProject element) or else an animation pack (".ssae"). It is written into a game
// folder of its own as "articulated\f.sspj" or as the pack "a.ssae" that the standing project there
// names, beside a standing pack (a chain of three parts) and a cell map over a missing picture. A
// figure is made of the project through the shared project cache, and every animation of its packs
// plays a few steps, looping and once, in 2D and in 3D, with its bounds asked for and its parts
// drawn on a device that draws nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/files/file_roots.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_preprocess.h"

namespace {

namespace fs = std::filesystem;

const char kProject[] =
    "<?xml version=\"1.0\"?>\n<SpriteStudioProject><settings><imageBaseDirectory></imageBaseDirectory>"
    "<wrapMode>clamp</wrapMode></settings><cellmapNames><value>cells.ssce</value></cellmapNames>"
    "<animepackNames><value>a.ssae</value><value>chain.ssae</value></animepackNames></SpriteStudioProject>";

const char kChain[] =
    "<?xml version=\"1.0\"?>\n<SpriteStudioAnimePack><settings><fps>10</fps><frameCount>4</frameCount>"
    "<canvasSize>64 64</canvasSize><pivot>0 0</pivot></settings><name>chain</name><Model><partList>"
    "<value><name>root</name><arrayIndex>0</arrayIndex><parentIndex>-1</parentIndex></value>"
    "<value><name>arm</name><arrayIndex>1</arrayIndex><parentIndex>0</parentIndex></value>"
    "<value><name>hand</name><arrayIndex>2</arrayIndex><parentIndex>1</parentIndex></value>"
    "</partList></Model><cellmapNames><value>cells.ssce</value></cellmapNames><animeList><anime><name>wave</name>"
    "<settings><fps>10</fps><frameCount>4</frameCount></settings><partAnimes>"
    "<partAnime><partName>hand</partName><attributes><attribute tag=\"CELL\"><key time=\"0\"><value><mapId>0"
    "</mapId><name>c</name></value></key></attribute></attributes></partAnime>"
    "<partAnime><partName>root</partName><attributes><attribute tag=\"ROTZ\"><key time=\"0\" ipType=\"linear\">"
    "<value>0</value></key><key time=\"3\"><value>90</value></key></attribute></attributes></partAnime>"
    "</partAnimes></anime></animeList></SpriteStudioAnimePack>";

const char kCells[] =
    "<?xml version=\"1.0\"?>\n<SpriteStudioCellMap><name>cells</name><imagePath>tex.png</imagePath>"
    "<pixelSize>64 32</pixelSize><cells><cell><name>c</name><pos>16 8</pos><size>16 16</size><pivot>0 0</pivot>"
    "</cell></cells></SpriteStudioCellMap>";

void Write(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The game folder (made once, removed at exit) with the standing files, and a device.
const fs::path& Folder() {
  static const fs::path folder = [] {
    char pattern[] = "/tmp/sorvane_fuzz_articulated_XXXXXX";
    const fs::path base = mkdtemp(pattern);
    for (const char* sub : {"game/articulated", "user", "config"}) fs::create_directories(base / sub);
    sorvane::files::SetFileRoots({base / "game", base / "user", base / "config"});
    Write(base / "game/articulated/chain.ssae", kChain);
    Write(base / "game/articulated/cells.ssce", kCells);
    static auto* app = new D3DApplication();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    app->CreateDevice(d3d9::MakeNullBackend(), pp);
    static const fs::path removed = base;
    std::atexit([] { fs::remove_all(removed); });
    return base / "game/articulated";
  }();
  return folder;
}

void Play(articulated::CArticulated& figure) {
  for (const auto& pack : figure.project->animeList) {
    for (const auto& animation : pack->animeList) {
      const articulated::AnimationHandle handle = figure.FindAnimation((pack->name + ":" + animation->name).c_str());
      for (const bool loop : {true, false}) {
        if (!figure.SetAnimation(handle, loop, 0)) continue;
        for (int step = 0; step < 4; ++step) {
          figure.Advance(0.15);
          figure.Update();
          figure.GetBounds(nullptr, {});
          articulated::CRenderPreprocess scope(nullptr, 0);
          figure.Draw(scope, {});
        }
        figure.SetPosition(1, 2, 3);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const fs::path& folder = Folder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool project = input.find("<SpriteStudioProject") != std::string_view::npos;
  Write(folder / "f.sspj", project ? input : std::string_view(kProject));
  Write(folder / "a.ssae", project ? std::string_view() : input);
  if (std::shared_ptr<articulated::CArticulated> figure = articulated::CArticulated::Create("f")) Play(*figure);
  return 0;
}
