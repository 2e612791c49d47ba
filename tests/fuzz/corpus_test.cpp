// Runs every file of the fuzzing seed corpus once through the fuzz target.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each seed's bytes go through this entry point; every seed must make it return 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#ifndef CORPUS_SUITE
// The suite name can be set at build time, as CORPUS_DIR must be.
#define CORPUS_SUITE BmpFuzzCorpus
#endif

TEST(CORPUS_SUITE, EverySeedPassesTheTarget) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(CORPUS_DIR)) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  // A missing, unreadable or empty directory fails here instead of passing with no seeds checked.
  ASSERT_FALSE(names.empty()) << "no seed files in " << CORPUS_DIR;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(CORPUS_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read";
    // Reads the whole file as raw bytes; an empty seed is passed with size 0.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
}
