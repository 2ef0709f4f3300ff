/*
 * Lists the names in one folder of the game content that match a wildcard pattern, for C++ callers
 * and for Lua. The pattern is cut at its last separator: the front is resolved to a folder under
 * the content root, the rest is the mask tried on the entry names. Both Lua functions share one
 * routine that turns the list into a table. A pattern that leads nowhere gives an empty list, not
 * an error.
 */
#include "adv/system/file_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/files/content_name.h"
#include "app/files/file_roots.h"

namespace {

namespace fs = std::filesystem;
namespace files = sorvane::files;

// The casts matter because tolower is undefined for a negative char, which bytes above 127 become
// where char is signed.
bool Lower(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The folder of the pattern inside the game folder, or nothing when it leaves it or is missing.
std::optional<fs::path> PatternFolder(const std::string& folder) {
  const files::FileRoots roots = files::GetFileRoots();
  if (folder.empty()) return roots.content;
  if (folder.find_first_of("*?") != std::string::npos) return std::nullopt;
  const std::optional<files::ContentName> name = files::ResolveName(folder, files::RootKind::Content, roots);
  if (!name || name->root != files::RootKind::Content) return std::nullopt;
  if (name->relative.empty()) return roots.content;
  return files::FindCaseInsensitive(roots.content, name->relative);
}

int PushNames(lua_State* L, bool directories) {
  const int top = lua_gettop(L);
  std::string pattern = "*";
  if (top >= 1) {
    const char* given = lua_tostring(L, top);
    pattern = given ? given : "";
  }
  // The pattern is already copied into its own string, so clearing the stack cannot take the text
  // away from under it.
  lua_settop(L, 0);
  lua_newtable(L);
  int key = 1;
  for (const std::string& name : FindFiles(pattern, directories)) {
    lua_pushstring(L, name.c_str());
    lua_rawseti(L, -2, key++);
  }
  return 1;
}

}  // namespace

bool WildcardMatch(const std::string& mask, const std::string& name) {
  std::size_t m = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string::npos) {
      // A mismatch after a star lets the star take one more character and tries the rest of the
      // mask again. With "*.png" and "a.b.png" the first dot leads to a mismatch at b, and the
      // retry from the second dot reaches the end.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<std::string> FindFiles(const std::string& pattern, bool directories) {
  std::vector<std::string> names;
  const std::size_t cut = pattern.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? "" : pattern.substr(0, cut);
  const std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (mask.empty()) return names;
  const std::optional<fs::path> where = PatternFolder(folder);
  if (!where) return names;
  std::error_code ec;
  // A folder that cannot be opened ends the loop at once, and a failed step ends it with the names
  // found so far.
  for (fs::directory_iterator it(*where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden entries, "." and ".."
    std::error_code kind_ec;
    if (it->is_directory(kind_ec) != directories) continue;
    if (WildcardMatch(mask, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int LuaFindFile(lua_State* L) { return PushNames(L, false); }
int LuaFindDir(lua_State* L) { return PushNames(L, true); }
