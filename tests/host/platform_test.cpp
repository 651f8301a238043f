// Platform pieces: UTF-8 checks, the private temporary folder, the error texts.
#include <sys/stat.h>
#include <unistd.h>

#include "host_test_support.hpp"
#include "platform/folders.hpp"
#include "resources.hpp"
#include "utf8.hpp"

namespace bl::test {
namespace {

TEST(Utf8, ValidityAndLossyConversion) {
  const struct {
    const char* bytes;
    bool valid;
    const char* lossy;
  } cases[] = {
      {"plain", true, "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xE9z", false, "a\xEF\xBF\xBDz"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xE2\x82", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},            // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(lossy_utf8(c.bytes), c.lossy) << c.bytes;
  }
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
  }
  void TearDown() override {
    if (old_.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", old_.c_str(), 1);
  }
  TempDir dir;
  std::string old_;
};

TEST_F(TempFolderTest, IsPrivateAndNeverALink) {
  const auto own = dir.path() / "c64-brightloom";
  EXPECT_EQ(platform::temp_folder(), own);
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A link planted in its place is not followed: the per-user folder is used instead.
  std::filesystem::remove(own);
  std::filesystem::create_directory(dir.path() / "elsewhere");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", own);
  EXPECT_EQ(platform::temp_folder(), dir.path() / ("c64-brightloom-" + std::to_string(::getuid())));
}

TEST(FirstExistingPath, ReturnsTheFirstCandidateThatExists) {
  TempDir dir;
  write_bytes(dir.path() / "b", "x");
  const auto a = dir.path() / "a", b = dir.path() / "b";
  EXPECT_EQ(first_existing_path({}), std::nullopt);
  EXPECT_EQ(first_existing_path({a}), std::nullopt);
  EXPECT_EQ(first_existing_path({a, b, dir.path()}), b);
  EXPECT_EQ(first_existing_path({dir.path(), b}), dir.path());
}

}  // namespace
}  // namespace bl::test
