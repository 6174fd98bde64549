// hvldb_library_search_posix_test.cpp - hvldb --library NAME on POSIX
// systems: a bare name is the dynamic loader's to find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

// A name without a slash is the loader's to find along its search path; a
// name with one is a path, "./" the working folder, where the library is not.
TEST(HvldbLibrary, ABareNameIsLookedForOnTheLoadersSearchPath) {
    const std::filesystem::path library(HVL_LIBRARY_PATH);
    const char* before = std::getenv("LD_LIBRARY_PATH");
    const std::string saved = before != nullptr ? before : "";
    ASSERT_EQ(setenv("LD_LIBRARY_PATH", library.parent_path().c_str(), 1), 0);
    const std::string name = library.filename().string();
    const Outcome bare = Hvldb({"query", "root", "2", "--library", name});
    const Outcome here = Hvldb({"query", "root", "2", "--library", "./" + name});
    if (before != nullptr) {
        setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
    EXPECT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_NE(bare.out.find("text: \"1.50\""), std::string::npos) << bare.out;
    EXPECT_EQ(here.exitCode, 3) << here.out;
    EXPECT_NE(here.err.find("cannot load the library ./" + name), std::string::npos) << here.err;
}

}  // namespace
}  // namespace hvl::test
