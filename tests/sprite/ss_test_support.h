// Fixtures for the SpriteStudio tests: XML of projects, animation packs and cell maps built from a
// few lines each, written into the texture fixture's game folder (articulated\) with a picture for
// the cell map, and loaded through the shared project cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/files/path_table.h"
#include "device/texture_test_support.h"
#include "sprite/ss/part_block.h"
#include "sprite/ss/project_cache.h"
#include "sprite/ss/ss_loader.h"

namespace ss_test {

using Texts = std::vector<std::string>;

inline std::string Join(const Texts& texts) {
  std::string joined;
  for (const std::string& t : texts) joined += t + "\n";
  return joined;
}

// A keyframe; `value` is the inner XML of its "value" element; an empty `ip` leaves out "ipType".
inline std::string Key(int time, const std::string& value, const std::string& ip = "linear") {
  const std::string ip_attribute = ip.empty() ? "" : " ipType=\"" + ip + "\"";
  return "<key time=\"" + std::to_string(time) + "\"" + ip_attribute + "><value>" + value + "</value></key>";
}
inline std::string Attr(const std::string& tag, const Texts& keys) {
  return "<attribute tag=\"" + tag + "\">" + Join(keys) + "</attribute>";
}
// The CELL key of a cell of map 0.
inline std::string CellKey(int time, const std::string& cell, const std::string& map_id = "0") {
  return Key(time, "<mapId>" + map_id + "</mapId><name>" + cell + "</name>", "none");
}
// A part animation; `shown` adds HIDE false and the cell "c" at frame 0.
inline std::string PartAnime(const std::string& name, const Texts& attributes, bool shown = true) {
  Texts all = attributes;
  if (shown) {
    all.insert(all.begin(), Attr("HIDE", {Key(0, "0", "none")}));
    all.push_back(Attr("CELL", {CellKey(0, "c")}));
  }
  return "<partAnime><partName>" + name + "</partName><attributes>" + Join(all) + "</attributes></partAnime>";
}
inline std::string Settings(int frames, const std::string& sort = "prio") {
  return "<settings><fps>10</fps><frameCount>" + std::to_string(frames) + "</frameCount><sortMode>" + sort +
         "</sortMode><canvasSize>64 64</canvasSize><pivot>0 0</pivot></settings>";
}
inline std::string Anime(const std::string& name, const Texts& part_animes) {
  return "<anime><name>" + name + "</name>" + Settings(11) + "<partAnimes>" + Join(part_animes) +
         "</partAnimes></anime>";
}
// A model part; `extra` is more XML inside it (for instance "ineheritRates").
inline std::string Part(const std::string& name, int index, int parent, const std::string& extra = "",
                        const std::string& blend = "mix") {
  return "<value><name>" + name + "</name><arrayIndex>" + std::to_string(index) + "</arrayIndex><parentIndex>" +
         std::to_string(parent) + "</parentIndex><type>normal</type><boundsType>quad</boundsType>" +
         "<inheritType>self</inheritType><alphaBlendType>" + blend + "</alphaBlendType><show>1</show>" +
         "<locked>0</locked>" + extra + "</value>";
}
inline std::string Pack(const std::string& name, const Texts& parts, const Texts& animes,
                        const std::string& sort = "prio", const Texts& cell_maps = {"cells.ssce"}) {
  std::string maps;
  for (const std::string& m : cell_maps) maps += "<value>" + m + "</value>";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpriteStudioAnimePack>" + Settings(11, sort) + "<name>" + name +
         "</name><Model><partList>" + Join(parts) + "</partList></Model><cellmapNames>" + maps +
         "</cellmapNames><animeList>" + Join(animes) + "</animeList></SpriteStudioAnimePack>";
}
// A cell of a map: name, pos, size (x y texts).
inline std::string Cell(const std::string& name, const std::string& pos, const std::string& size,
                        const std::string& extra = "") {
  return "<cell><name>" + name + "</name><pos>" + pos + "</pos><size>" + size + "</size><pivot>0 0</pivot>" + extra +
         "</cell>";
}
inline std::string CellMap(const std::string& name, const std::string& image, const Texts& cells) {
  return "<?xml version=\"1.0\"?>\n<SpriteStudioCellMap><name>" + name + "</name><imagePath>" + image +
         "</imagePath><pixelSize>64 32</pixelSize><overrideTexSettings>0</overrideTexSettings><wrapMode>clamp" +
         "</wrapMode><filterMode>linear</filterMode><cells>" + Join(cells) + "</cells></SpriteStudioCellMap>";
}
inline std::string Project(const Texts& packs, const Texts& cell_maps, const std::string& image_base = "") {
  std::string p, m;
  for (const std::string& x : packs) p += "<value>" + x + "</value>";
  for (const std::string& x : cell_maps) m += "<value>" + x + "</value>";
  return "<?xml version=\"1.0\"?>\n<SpriteStudioProject><settings><animeBaseDirectory></animeBaseDirectory>"
         "<cellMapBaseDirectory></cellMapBaseDirectory><imageBaseDirectory>" +
         image_base + "</imageBaseDirectory><wrapMode>clamp</wrapMode></settings><cellmapNames>" + m +
         "</cellmapNames><animepackNames>" + p + "</animepackNames></SpriteStudioProject>";
}

class SsEnv : public texture_test::TextureEnv {
 protected:
  void TearDown() override {
    Release();
    texture_test::TextureEnv::TearDown();
  }
  // Lets go of what the test holds before the tear-down's checks.
  virtual void Release() {}

  void WriteText(const std::string& relative, const std::string& text) {
    WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // articulated\<name>.sspj naming the packs given (written as <pack name>.ssae) and the cell map
  // "cells" over tex.png (a 64 × 32 picture) with a 16 × 16 cell "c" at (16, 8) and `cells` more.
  void WriteProject(const std::string& name, const std::vector<std::pair<std::string, std::string>>& packs,
                    const Texts& cells = {}) {
    Texts names;
    for (const auto& [pack, xml] : packs) {
      names.push_back(pack + ".ssae");
      WriteText("articulated/" + pack + ".ssae", xml);
    }
    Texts all = {Cell("c", "16 8", "16 16")};
    all.insert(all.end(), cells.begin(), cells.end());
    WriteText("articulated/cells.ssce", CellMap("cells", "tex.png", all));
    WritePicture("articulated/tex.png", 64, 32);
    WriteText("articulated/" + name + ".sspj", Project(names, {"cells.ssce"}));
  }
  std::shared_ptr<SsProject> Load(const std::string& name) {
    return articulated::shared::GetProject(articulated::shared::CanonicalPath(name));
  }
};

}  // namespace ss_test
