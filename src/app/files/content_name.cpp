#include "app/files/content_name.h"

#include <algorithm>
#include <vector>

#include "core/log.h"

namespace sorvane::files {
namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Splits on '/' (callers map '\\' first), dropping empty and "." components; ".." pops.
// False when a ".." would leave the root.
bool AppendComponents(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part == "..") {
      if (out.empty()) return false;
      out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.emplace_back(part);
    }
    start = end + 1;
  }
  return true;
}

// The components as written, only empty and "." ones dropped.
std::vector<std::string> SplitRaw(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined;
}

// Whether every '/'-separated component is a plain name (not empty, "." or ".."), so the text is
// already in the form ResolveName gives.
bool IsPlainPath(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == text.size()) return true;
    start = end + 1;
  }
}

// The common forms resolved without splitting: a plain relative name, or a root's folder followed
// by a plain name. nullopt when the name needs the general rules.
std::optional<ContentName> ResolvePlain(std::string& text, RootKind base, const FileRoots& roots) {
  if (text[0] != '/') {
    if (!IsPlainPath(text)) return std::nullopt;
    return ContentName{base, std::move(text)};
  }
  // The roots are lexically normal, so a plain name under one of them has it as a string prefix;
  // the longest such root is the one the general rules pick.
  std::size_t best = 0;
  RootKind kind = RootKind::Content;
  for (RootKind k : {RootKind::Content, RootKind::User, RootKind::Config}) {
    const std::string& root = RootPath(roots, k).native();
    if (root.empty() || root.size() <= best || text.size() <= root.size() + 1) continue;
    if (text.compare(0, root.size(), root) != 0 || text[root.size()] != '/') continue;
    best = root.size();
    kind = k;
  }
  if (best == 0 || !IsPlainPath(std::string_view(text).substr(best + 1))) return std::nullopt;
  return ContentName{kind, text.substr(best + 1)};
}

std::optional<ContentName> Refuse(std::string_view name) {
  DebugPrintf("Path refused: %.*s", static_cast<int>(name.size()), name.data());
  return std::nullopt;
}

}  // namespace

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (IsLeadByte(c)) {
      ++i;  // keep the trail byte as it is
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

const std::filesystem::path& RootPath(const FileRoots& roots, RootKind kind) {
  switch (kind) {
    case RootKind::User:
      return roots.user;
    case RootKind::Config:
      return roots.config;
    case RootKind::Content:
      break;
  }
  return roots.content;
}

std::optional<ContentName> ResolveName(std::string_view name, RootKind base, const FileRoots& roots) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return Refuse(name);
  std::string text = MapSeparators(name);
  // "C:..." and "//server/..." name places of another system.
  if (text.size() >= 2 && text[1] == ':') return Refuse(name);
  if (text.size() >= 2 && text[0] == '/' && text[1] == '/') return Refuse(name);

  if (auto plain = ResolvePlain(text, base, roots)) return plain;

  ContentName result;
  std::vector<std::string> parts;
  if (text[0] == '/') {
    // An absolute name: inside the longest root that is a prefix of its written components (a ".."
    // is not folded into the prefix, so "/root/../root/x" does not count as inside).
    std::vector<std::string> raw = SplitRaw(text);
    std::size_t best_length = 0;
    bool found = false;
    for (RootKind kind : {RootKind::Content, RootKind::User, RootKind::Config}) {
      const std::filesystem::path& root = RootPath(roots, kind);
      if (root.empty()) continue;
      std::vector<std::string> root_parts = SplitRaw(root.string());
      if (root_parts.size() > raw.size() || (found && root_parts.size() <= best_length)) continue;
      if (!std::equal(root_parts.begin(), root_parts.end(), raw.begin())) continue;
      found = true;
      best_length = root_parts.size();
      result.root = kind;
    }
    if (!found) return Refuse(name);
    for (std::size_t i = best_length; i < raw.size(); ++i)
      if (!AppendComponents(raw[i], parts)) return Refuse(name);
  } else {
    result.root = base;
    if (!AppendComponents(text, parts)) return Refuse(name);
  }
  result.relative = Join(parts);
  return result;
}

std::optional<std::filesystem::path> FindCaseInsensitive(const std::filesystem::path& root, std::string_view relative) {
  std::error_code ec;
  // Most names are written in the case they have on disk: one look settles those.
  std::filesystem::path exact_whole = relative.empty() ? root : root / relative;
  if (std::filesystem::exists(exact_whole, ec)) return exact_whole;
  std::filesystem::path current = root;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string part(relative.substr(start, end - start));
    start = end + 1;
    std::filesystem::path exact = current / part;
    if (std::filesystem::exists(exact, ec)) {
      current = std::move(exact);
      continue;
    }
    const std::string wanted = FoldCase(part);
    bool matched = false;
    for (std::filesystem::directory_iterator it(current, ec), last; !ec && it != last; it.increment(ec)) {
      if (FoldCase(it->path().filename().string()) == wanted) {
        current = it->path();
        matched = true;
        break;
      }
    }
    if (!matched) return std::nullopt;
  }
  if (!std::filesystem::exists(current, ec)) return std::nullopt;
  return current;
}

std::string MapSeparators(std::string_view name) {
  std::string mapped(name);
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(mapped[i]);
    if (IsLeadByte(c)) {
      ++i;  // a trail byte may be 0x5C without being a separator
    } else if (c == '\\') {
      mapped[i] = '/';
    }
  }
  return mapped;
}

std::string ArchiveKey(std::string_view relative) { return FoldCase(MapSeparators(relative)); }

}  // namespace sorvane::files
