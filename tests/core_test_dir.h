// A scratch folder per test, removed with everything in it afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Test fixture that gives each test its own new temporary folder, into which Path, Put and Get
// resolve plain file names.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "lumivex-core-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so templ then holds the created folder; on
    // failure the assertion ends setup before dir_ is set.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    // The trailing slash lets Path join names by plain concatenation.
    dir_ = templ + "/";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  int EntryCount() const {
    int n = 0;
    // Counts only the folder's direct entries, not those inside subfolders.
    for (auto& e : std::filesystem::directory_iterator(dir_)) (void)e, ++n;
    return n;
  }

  std::string dir_;
};
