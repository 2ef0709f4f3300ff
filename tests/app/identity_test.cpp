// The program's identity: the packings of its product version, the title and the named texts.
#include <gtest/gtest.h>

#include "app/shell/application_identity.h"
#include "app/shell/system_info.h"

namespace {

TEST(ProductVersion, PackingsOfTheVersionBlock) {
  struct Case {
    int major, minor, third;
    int packed;
    std::uint32_t number;
  } const cases[] = {
      {1, 0, 0, 0x100, 0x01000000u},    {1, 2, 3, 0x117, 0x01020003u},  // low byte 10 x 2 + 3 = 23
      {2, 25, 5, 0x2FF, 0x02190005u},    // 255: the low byte never spills into the major number
      {300, 0, 0, 0xFF00, 0xFF000000u},  // a major number above 255 stays in its byte
      {0, 9, 9, 0x63, 0x00090009u},     {-1, -2, -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.third);
    version_block_t block;
    block.major = c.major;
    block.minor = c.minor;
    block.third = c.third;
    EXPECT_EQ(PackProductVersion(&block), c.packed);
    EXPECT_EQ(PackProductVersionNumber(&block), c.number);
  }
  EXPECT_EQ(PackProductVersion(nullptr), 256);  // no version block
  EXPECT_EQ(PackProductVersionNumber(nullptr), 0u);
  EXPECT_EQ(GetProductVersion(), PackProductVersion(&ProgramVersionBlock()));
}

TEST(ProductVersion, TitleAndNamedTexts) {
  version_block_t block{"Ombrel Trial", "Maker", "Product", 1, 0, 0};
  EXPECT_EQ(ApplicationTitleOf(&block, "/opt/game/ombrel.bin"), "Ombrel Trial");
  block.file_description.clear();
  EXPECT_EQ(ApplicationTitleOf(&block, "/opt/game/ombrel.bin"), "ombrel");
  EXPECT_EQ(ApplicationTitleOf(nullptr, "ombrel"), "ombrel");

  block.file_description = "Ombrel Trial";
  const char* expected[] = {"", "Ombrel Trial", "Maker", "Product", ""};
  for (int type = 0; type <= 4; ++type) EXPECT_EQ(QueryNameOf(&block, type), expected[type]) << type;
  EXPECT_EQ(QueryNameOf(nullptr, 1), "");
  EXPECT_EQ(QueryName(1), GetApplicationTitle());
  EXPECT_EQ(QueryName(3), "ombrel_11_trial");
}

TEST(SystemInfo, NamesFromTheSystemFiles) {
  EXPECT_EQ(CpuModelFromCpuinfo("processor\t: 0\nvendor_id\t: X\nmodel name\t: Test CPU @ 3.00GHz \n"),
            "Test CPU @ 3.00GHz");
  EXPECT_EQ(CpuModelFromCpuinfo("processor : 0\n"), "");
  EXPECT_EQ(OsNameFromOsRelease("NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 13\"\n"), "Debian GNU/Linux 13");
  EXPECT_EQ(OsNameFromOsRelease("PRETTY_NAME=\""), "\"");  // a lone quote is kept, never read past
  EXPECT_EQ(OsNameFromOsRelease(""), "");
}

}  // namespace
