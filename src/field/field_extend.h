// CFieldExtend: reads a field definition file into an SFieldDefine. Each directive sets the values it
// names; the first error stops the file and leaves what was set before it.
#pragma once

#include <cstdint>

#include "field/text_keywords.h"
#include "field/text_loader.h"

struct SFieldDefine;

class CFieldExtend : public CTextLoader {
 public:
  explicit CFieldExtend(SFieldDefine* define);
  ~CFieldExtend() override;

  bool Parse(const char* first) override;

 private:
  bool RunKeyword(text_keyword_t keyword);
  // Reads `count` required reals (or integers) into `out`, in order; false at the first missing or
  // wrong one.
  bool ReadReals(float* out, int count);
  bool ReadInts(std::int32_t* out, int count);
  // Three colour components, the low eight bits of each: red, green and blue.
  bool ReadColor(std::int32_t rgb[3]);
  bool ReadTitle();
  bool ReadBackgroundForm();
  bool ReadCameraAxis();
  bool ReadPerspective();
  bool ReadShadowMap();
  bool ReadGlare();

  SFieldDefine* define_;
};
