// Helpers of the field tests: readers that keep their error lines instead of logging them, a CP932
// error line turned into UTF-16 to compare with the text as written, and a device over the null
// backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "field/field_define.h"
#include "field/field_extend.h"
#include "field/xfile_extend.h"
#include "platform/d3d9/null_backend.h"

namespace fieldtest {

template <class Reader>
class Recording : public Reader {
 public:
  using Reader::Reader;
  void Print(const char* text) override { lines.emplace_back(text); }
  bool ParseText(const std::string& text) { return this->ParseBuffer(text.data(), text.size()); }
  // The one error line as UTF-16, or empty when there is none.
  std::u16string Line() const {
    return lines.empty() ? std::u16string() : sorvane::string_cast_t<char16_t, char>(lines.front()).str();
  }
  std::vector<std::string> lines;
};

using MaterialReader = Recording<CXFileExtend>;
using FieldReader = Recording<CFieldExtend>;

// A 320 × 180 device with a D24S8 depth buffer that draws nothing.
class NullDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
  }
  D3DApplication app_;
};

}  // namespace fieldtest
