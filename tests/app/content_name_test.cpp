#include <gtest/gtest.h>

#include "app/files/content_name.h"

namespace {

using sorvane::files::ResolveName;
using sorvane::files::RootKind;

// Plain names take a short way through ResolveName; each row pairs such a name with forms that
// need the general rules, and both must land in the same root and name.
TEST(ContentName, EveryFormResolvesToTheSameRootAndName) {
  const sorvane::files::FileRoots roots{"/g", "/g/user", "/c"};
  struct Case {
    const char* name;
    bool resolved;
    RootKind root;
    const char* relative;
  };
  const Case cases[] = {
      {"bmp\\Face\\A.png", true, RootKind::Content, "bmp/Face/A.png"},
      {"bmp//Face/./A.png", true, RootKind::Content, "bmp/Face/A.png"},
      {"bmp/x/../Face/A.png/", true, RootKind::Content, "bmp/Face/A.png"},
      {"/g/user/save/x.dat", true, RootKind::User, "save/x.dat"},  // the longest root wins
      {"/g//user/save/x.dat", true, RootKind::User, "save/x.dat"},
      {"/g/./user/save/x.dat", true, RootKind::User, "save/x.dat"},
      {"/g/bmp/../user/x", true, RootKind::Content, "user/x"},
      {"/g/userx/a", true, RootKind::Content, "userx/a"},
      {"/c/settings.ini", true, RootKind::Config, "settings.ini"},
      {"/g", true, RootKind::Content, ""},
      {"/g/", true, RootKind::Content, ""},
      {"/gx/a", false, RootKind::Content, ""},
      {"/g/../a", false, RootKind::Content, ""},
      {"a/../../b", false, RootKind::Content, ""},
  };
  for (const Case& c : cases) {
    auto name = ResolveName(c.name, RootKind::Content, roots);
    ASSERT_EQ(name.has_value(), c.resolved) << c.name;
    if (!name) continue;
    EXPECT_EQ(name->root, c.root) << c.name;
    EXPECT_EQ(name->relative, c.relative) << c.name;
  }
  auto user = ResolveName("save\\x.dat", RootKind::User, roots);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->root, RootKind::User);
}

}  // namespace
