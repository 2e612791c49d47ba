// Runs every file of the fuzzing seed corpus through the fuzz target, whole
// and cut short at every length. Each input sits in a buffer of exactly its
// size, so under AddressSanitizer (the sanitizer stage of scripts/test) a
// read one byte past the end is caught; a vector's spare capacity would hide
// it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#ifndef CORPUS_SUITE
#define CORPUS_SUITE BmpFuzzCorpus
#endif

TEST(CORPUS_SUITE, EverySeedWholeAndCutShortPassesTheTarget) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(CORPUS_DIR)) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  ASSERT_FALSE(names.empty()) << "no seed files in " << CORPUS_DIR;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(CORPUS_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    for (size_t length = bytes.size() + 1; length-- > 0;) {
      const std::unique_ptr<uint8_t[]> exact(new uint8_t[length]);
      std::copy(bytes.begin(), bytes.begin() + long(length), exact.get());
      ASSERT_EQ(LLVMFuzzerTestOneInput(exact.get(), length), 0) << "cut to " << length << " bytes";
    }
  }
}
