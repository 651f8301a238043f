// Where a save may write: only over a regular file (never a FIFO, a device or a link to one), with
// temporary files left by a killed save cleared; the file keeps its mode, a link to it stays.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_test_support.hpp"
#include "platform/files.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The save commands that are handed a path, each with the arguments it needs besides it.
struct SaveCommand {
  const char* name;
  json extra;
};
const SaveCommand kSaveCommands[] = {
    {"save_text_file", {{"content", "text"}}},
    {"save_qd_file", {{"content", "print 1"}}},
    {"save_proj_file", {{"content", "{}"}, {"initialDir", ""}}},
};

json save_args(const SaveCommand& command, const fs::path& path) {
  json args = command.extra;
  args["path"] = path.string();
  return args;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveTargetTest : public HostTest {
 protected:
  fs::path folder() const { return dir.path() / "saves"; }
  void SetUp() override { fs::create_directories(folder()); }
};

TEST_F(SaveTargetTest, TargetsThatAreNoRegularFileAreRefusedAndStayAsTheyWere) {
  const fs::path fifo = folder() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path to_device = folder() / "null.txt";  // the device is only looked at, never opened
  fs::create_symlink("/dev/null", to_device);
  const fs::path to_fifo = folder() / "to-pipe.txt";
  fs::create_symlink(fifo, to_fifo);
  const fs::path sub = folder() / "sub";
  fs::create_directories(sub);

  for (const SaveCommand& command : kSaveCommands) {
    for (const fs::path& target : {fifo, to_device, to_fifo}) {
      EXPECT_EQ(answer(command.name, save_args(command, target)),
                json({{"ok", false}, {"error", target.string() + " is not a regular file"}}))
          << command.name << " " << target;
    }
    EXPECT_EQ(answer(command.name, save_args(command, sub)), json({{"ok", false}, {"error", "Is a directory (os error 21)"}}));
  }
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(to_device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(to_fifo));
  EXPECT_TRUE(fs::is_empty(sub));
  // No temporary file was left beside them.
  EXPECT_EQ(names_in(folder()), (std::vector<std::string>{"null.txt", "pipe.txt", "sub", "to-pipe.txt"}));

  // A regular file, and a new one, are saved as before.
  for (const SaveCommand& command : kSaveCommands) {
    const fs::path target = folder() / (std::string(command.name) + ".out");
    for (int round = 0; round < 2; ++round) EXPECT_EQ(answer(command.name, save_args(command, target))["ok"], true);
    EXPECT_EQ(read_bytes(target), command.extra["content"].get<std::string>());
  }
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SaveTargetTest, ASavedFileKeepsItsModeAndALinkStaysALinkToTheSavedFile) {
  for (const SaveCommand& command : kSaveCommands) {
    const std::string content = command.extra["content"].get<std::string>();
    for (const mode_t mode : {0600, 0755, 0640, 0444}) {
      const fs::path target = folder() / (std::string(command.name) + "-" + std::to_string(mode) + ".out");
      write_bytes(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), mode), 0);
      EXPECT_EQ(answer(command.name, save_args(command, target))["ok"], true) << command.name << " " << mode;
      EXPECT_EQ(read_bytes(target), content);
      EXPECT_EQ(mode_of(target), mode) << command.name;
    }
    // Through a link, and a relative link to that link: the file they lead to is saved.
    const fs::path real = folder() / (std::string(command.name) + ".real");
    write_bytes(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const fs::path link = folder() / (std::string(command.name) + ".link");
    fs::create_symlink(real, link);
    const fs::path relative = folder() / (std::string(command.name) + ".relative");
    fs::create_symlink(link.filename(), relative);
    for (const fs::path& through : {link, relative}) {
      write_bytes(real, "old");
      EXPECT_EQ(answer(command.name, save_args(command, through))["ok"], true) << command.name << " " << through;
      EXPECT_EQ(read_bytes(real), content) << through;
      EXPECT_TRUE(fs::is_symlink(through)) << through;
      EXPECT_EQ(mode_of(real), 0600u);
    }
    EXPECT_EQ(fs::read_symlink(relative), link.filename());
  }
  for (const auto& name : names_in(folder())) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// A temporary file of `target`'s saves with the given age in seconds.
fs::path temp_of(const fs::path& target, const std::string& suffix, int age) {
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp-" + suffix);
  write_bytes(temp, "partial");
  const struct timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
  ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
  return temp;
}

TEST_F(SaveTargetTest, ASaveRemovesTheStaleTemporaryFilesOfItsTargetOnly) {
  const fs::path target = folder() / "doc.txt";
  const fs::path stale = temp_of(target, "AAAAAA", 3600);
  const fs::path fresh = temp_of(target, "BBBBBB", 0);          // may belong to a save under way
  const fs::path held = temp_of(target, "CCCCCC", 3600);        // a slow save still writing it
  const fs::path other = temp_of(folder() / "other.txt", "DDDDDD", 3600);
  const fs::path odd_name = temp_of(target, "EEEEEEE", 3600);  // not a name a save makes
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  EXPECT_EQ(answer("save_text_file", {{"path", target.string()}, {"content", "saved"}}),
            json({{"ok", true}, {"path", target.string()}}));
  ::close(holder);
  EXPECT_EQ(read_bytes(target), "saved");
  EXPECT_FALSE(fs::exists(stale));
  for (const fs::path& kept : {fresh, held, other, odd_name}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

}  // namespace
}  // namespace bl::test
