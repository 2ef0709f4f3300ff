/*
 * Builds model objects out of SpriteStudio XML, from bytes or from a file. Load fetches the bytes
 * and hands them to Parse, which checks the root element and lets the object's own Serialize fill
 * it. A project goes one step further: the names and base folders it has just read become paths,
 * through which its packs and cell maps are loaded the same way.
 */
#include "sprite/ss/ss_loader.h"

#include <tinyxml2.h>

#include <cstring>

#include "app/files/file_access.h"
#include "sprite/ss/ss_xml_archiver.h"

namespace {

// The document lives only for this call, so T::Serialize has to copy whatever it keeps; no element
// pointer may stay in the object.
template <class T>
std::unique_ptr<T> Parse(const char* bytes, std::size_t size, const char* root_name) {
  tinyxml2::XMLDocument document;
  if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS) return nullptr;
  const tinyxml2::XMLElement* root = document.RootElement();
  if (!root || std::strcmp(root->Name(), root_name) != 0) return nullptr;
  auto object = std::make_unique<T>();
  SsXmlIArchiver ar(root);
  object->Serialize(ar);
  return object;
}

template <class T>
std::unique_ptr<T> Load(const std::string& path, const char* root_name) {
  std::size_t size = 0;
  const FileBuffer file = LoadFile(path, &size);
  if (!file) return nullptr;
  return Parse<T>(file.chars(), size, root_name);
}

// The path of name number i of a list, in the base folder below the project folder.
std::string ListedPath(const SsProject& project, const std::vector<std::string>& names, const std::string& base,
                       std::size_t i) {
  if (i >= names.size()) return {};
  // Folder "data\", base "anime" and name "a.ssae" give "data\anime\a.ssae". A base that starts
  // with a separator replaces the project folder.
  return SsCombinePath(project.projectFolder, base) + "\\" + names[i];
}

}  // namespace

std::string SsFolderOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string SsCombinePath(std::string_view folder, std::string_view more) {
  // Absolute means here that the path starts with a separator.
  if (!more.empty() && (more.front() == '\\' || more.front() == '/')) return std::string(more);
  std::string joined(folder);
  if (more.empty()) return joined;
  // An empty folder gets no separator, so a relative path stays relative instead of turning into
  // one from the root.
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  joined += more;
  return joined;
}

std::string SsProject::AnimePackPath(std::size_t i) const {
  return ListedPath(*this, animepackNames, settings.animeBaseDirectory, i);
}

std::string SsProject::CellMapPath(std::size_t i) const {
  return ListedPath(*this, cellmapNames, settings.cellMapBaseDirectory, i);
}

std::unique_ptr<SsProject> ParseSsProject(const char* bytes, std::size_t size) {
  return Parse<SsProject>(bytes, size, "SpriteStudioProject");
}

std::unique_ptr<SsAnimePack> ParseSsAnimePack(const char* bytes, std::size_t size) {
  return Parse<SsAnimePack>(bytes, size, "SpriteStudioAnimePack");
}

std::unique_ptr<SsCellMap> ParseSsCellMap(const char* bytes, std::size_t size) {
  return Parse<SsCellMap>(bytes, size, "SpriteStudioCellMap");
}

std::unique_ptr<SsProject> LoadSsProject(const std::string& path) {
  std::unique_ptr<SsProject> project = Load<SsProject>(path, "SpriteStudioProject");
  if (!project) return nullptr;
  // Must come before the loops, because AnimePackPath and CellMapPath start from this folder.
  project->projectFolder = SsFolderOf(path);
  // A pack that fails leaves no gap, so positions in animeList can differ from those in
  // animepackNames: when the second of three fails, the third stands at index 1. The cell maps
  // below behave alike.
  for (std::size_t i = 0; i < project->animepackNames.size(); ++i)
    if (auto pack = LoadSsAnimePack(project->AnimePackPath(i))) project->animeList.push_back(std::move(pack));
  for (std::size_t i = 0; i < project->cellmapNames.size(); ++i)
    if (auto map = LoadSsCellMap(project->CellMapPath(i))) project->cellList.push_back(std::move(map));
  return project;
}

std::unique_ptr<SsAnimePack> LoadSsAnimePack(const std::string& path) {
  return Load<SsAnimePack>(path, "SpriteStudioAnimePack");
}

std::unique_ptr<SsCellMap> LoadSsCellMap(const std::string& path) {
  return Load<SsCellMap>(path, "SpriteStudioCellMap");
}
