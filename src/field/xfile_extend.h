// CXFileExtend: reads the material extension file of an X mesh (the mesh's name with ".txt") into
// its entries. The file is a list of entries: "@texture" or "@material", the name the entry applies
// to, then entry keywords with their arguments. The first error stops the file; the entries read so
// far stay as their keywords left them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "field/material_extend.h"
#include "field/text_keywords.h"
#include "field/text_loader.h"

class CXFileExtend : public CTextLoader {
 public:
  CXFileExtend();
  ~CXFileExtend() override;

  // The material extension beside a mesh (the mesh's path with the extension "txt"), read into a new
  // extension; null when there is no such file. The caller deletes it.
  static CXFileExtend* CreateForMesh(const char* mesh_path);

  bool Parse(const char* first) override;
  // Opens an entry of the kind with the defaults and takes the next token (whatever it is) as its name.
  bool BeginEntry(std::int32_t kind);
  // Reads entry keywords into the last entry until "@texture" or "@material" (pushed back) or the end.
  bool ParseEntry();
  // The first entry of the kind whose name equals `name` ignoring case, or null.
  const SXFileMaterialEntry* FindEntry(std::int32_t kind, std::string_view name) const;

  std::vector<SXFileMaterialEntry> entries;

 private:
  bool RunKeyword(text_keyword_t keyword, SXFileMaterialEntry& entry);
  bool ReadTrans(SXFileMaterialEntry& entry);
  bool ReadWater(SXFileMaterialEntry& entry);
  bool ReadScroll(SXFileMaterialEntry& entry);
  bool ReadAnime(SXFileMaterialEntry& entry);
  // Reads a value word of `words` into `out`; any other token fails with `message`.
  bool SetFromWord(std::int32_t* out, std::initializer_list<text_word_value_t> words, const char* message);
};
