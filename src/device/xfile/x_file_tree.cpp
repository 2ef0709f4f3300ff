/*
 * Checks the 16-byte header and hands the rest to the reader for its form, inflating compressed
 * bodies first. The tree is emptied before any check, so a bad header leaves it empty, while a
 * fault in the body may leave the objects read before it.
 */
#include "device/xfile/x_file_tree.h"

#include <cstring>

namespace xfile {

bool ReadTree(const std::uint8_t* bytes, std::size_t size, Tree* tree, std::string* error) {
  tree->objects.clear();
  if (size < 16 || std::memcmp(bytes, "xof ", 4) != 0) {
    *error = "not an X file";
    return false;
  }
  // Bytes 4 to 7 hold the version, 8 to 11 the form, 12 to 15 the float size.
  const std::string version(reinterpret_cast<const char*>(bytes) + 4, 4);
  const std::string form(reinterpret_cast<const char*>(bytes) + 8, 4);
  const std::string floats(reinterpret_cast<const char*>(bytes) + 12, 4);
  if (version != "0302" && version != "0303") {
    *error = "unknown version \"" + version + "\"";
    return false;
  }
  if (floats != "0032" && floats != "0064") {
    *error = "unknown float size \"" + floats + "\"";
    return false;
  }
  // Passed to the binary reader alone; numbers written as text need no width.
  const bool doubles = floats == "0064";
  const std::uint8_t* body = bytes + 16;
  const std::size_t body_size = size - 16;
  if (form == "txt ") return ReadTextBody(reinterpret_cast<const char*>(body), body_size, tree, error);
  if (form == "bin ") return ReadBinaryBody(body, body_size, doubles, tree, error);
  if (form == "tzip" || form == "bzip") {
    std::vector<std::uint8_t> inflated;
    if (!InflateMszip(body, body_size, &inflated, error)) return false;
    if (form == "tzip")
      return ReadTextBody(reinterpret_cast<const char*>(inflated.data()), inflated.size(), tree, error);
    return ReadBinaryBody(inflated.data(), inflated.size(), doubles, tree, error);
  }
  *error = "unknown format \"" + form + "\"";
  return false;
}

}  // namespace xfile
