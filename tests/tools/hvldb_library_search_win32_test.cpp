// hvldb_library_search_win32_test.cpp - hvldb --library NAME on Windows: a
// bare name is the loader's to find, in the program's own folder first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

// A name without a separator is the loader's to find, in the program's own
// folder first, where the shipped DLL sits beside hvldb.exe; a name with one
// is a path from the working folder, where the DLL is not. (The loader
// alone would look for ".\NAME" below the program's folder too, and find it.)
TEST(HvldbLibrary, ABareNameIsLookedForOnTheLoadersSearchPath) {
    const std::filesystem::path library(HVL_LIBRARY_PATH);
    ASSERT_TRUE(std::filesystem::equivalent(library.parent_path(), std::filesystem::path(HvldbProgram()).parent_path()))
        << HVL_LIBRARY_PATH << " is not beside " << HvldbProgram();
    const std::string name = library.filename().string();
    ASSERT_FALSE(std::filesystem::exists(name)) << "the working folder holds " << name;
    const Outcome bare = Hvldb({"query", "root", "2", "--library", name});
    const Outcome here = Hvldb({"query", "root", "2", "--library", ".\\" + name});
    EXPECT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_NE(bare.out.find("text: \"1.50\""), std::string::npos) << bare.out;
    EXPECT_EQ(here.exitCode, 3) << here.out;
    EXPECT_NE(here.err.find("cannot load the library .\\" + name + ": "), std::string::npos) << here.err;
}

}  // namespace
}  // namespace hvl::test
