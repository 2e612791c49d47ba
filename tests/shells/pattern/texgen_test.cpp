// texgen, whose three reaction-diffusion textures the pattern engine grows,
// still draws the eight textures in assets/ byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Texgen, DrawsTheAssetsByteForByte) {
  // mkdtemp needs a writable buffer ending in XXXXXX and replaces those characters in place, so
  // folder then names the directory it created.
  std::string folder = (fs::temp_directory_path() / "texgen_test_XXXXXX").string();
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  const std::string command = std::string("'") + TEXGEN_EXE + "' '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int compared = 0;
  for (const char* name : {"GuscioInt00.bmp", "guscio00.bmp", "guscio01.bmp", "guscio02.bmp",
                           "guscio03.bmp", "guscio04.bmp", "guscio05.bmp", "guscio06.bmp"}) {
    const std::string drawn = read_file(fs::path(folder) / name);
    const std::string shipped = read_file(fs::path(ASSETS_DIR) / name);
    // A non-empty shipped file keeps the check from passing when both reads came back empty.
    ASSERT_FALSE(shipped.empty()) << name;
    EXPECT_TRUE(drawn == shipped) << name << " differs from assets/" << name;
    ++compared;
  }
  EXPECT_EQ(compared, 8);
  // texgen writes only those eight.
  int files = 0;
  // Counts only regular files, so any extra file texgen writes raises the count above 8.
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 8);
  fs::remove_all(folder);
}

}  // namespace
