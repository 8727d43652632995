// The atomic writer never writes through a link planted where its temporary file goes, and a stale
// temporary file left by a killed write does not stop the next write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/AtomicFile.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// Sets a scene in a fresh temporary directory, calls WriteFileAtomically on prefs.json and checks
// both sides of it: the target holds the new text and is no link, and the victim file still reads
// "precious". One test walks a table of things planted at the target's name plus .tmp, the other
// puts a link at the target itself. Contents are read back in binary, so they compare byte for
// byte.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Planted {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*plant)(const std::string& tmp, const std::string& victim);
};

const Planted kPlanted[] = {
    {"a link to another file", [](const std::string& tmp, const std::string& victim) { fs::create_symlink(victim, tmp); }},
    {"a link to a file not yet made",
     [](const std::string& tmp, const std::string& victim) { fs::create_symlink(victim + ".new", tmp); }},
    {"a hard link to another file",
     [](const std::string& tmp, const std::string& victim) { fs::create_hard_link(victim, tmp); }},
    {"a stale temporary file", [](const std::string& tmp, const std::string&) { std::ofstream(tmp) << "half a wri"; }},
};

TEST(AtomicFile, WritesTheFileAndLeavesWhateverWasPlantedAtItsTemporaryNameAlone) {
  for (const Planted& p : kPlanted) {
    SCOPED_TRACE(p.what);
    const test::TempDir dir;
    const std::string victim = dir.file("victim");
    { std::ofstream(victim) << "precious"; }
    const std::string target = dir.file("prefs.json");
    p.plant(target + ".tmp", victim);

    ASSERT_TRUE(WriteFileAtomically(target, "{\"ints\":{}}"));
    EXPECT_EQ(Read(target), "{\"ints\":{}}");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Read(victim), "precious");
    // The second row's link points at this name, so a write through it would have created the
    // file.
    EXPECT_FALSE(fs::exists(victim + ".new"));
    // symlink_status looks at the name itself without following it, so a dangling link left behind
    // would still be found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp"))) << "nothing is left at the temporary name";
  }
}

TEST(AtomicFile, ReplacesALinkAtTheTargetInsteadOfWritingThroughIt) {
  const test::TempDir dir;
  const std::string victim = dir.file("victim");
  { std::ofstream(victim) << "precious"; }
  const std::string target = dir.file("prefs.json");
  fs::create_symlink(victim, target);
  ASSERT_TRUE(WriteFileAtomically(target, "new"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Read(victim), "precious");
}

}  // namespace
}  // namespace vq
