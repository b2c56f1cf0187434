// A profile directory of its own for each test, removed afterwards.
#pragma once

#include "common/temp_dir.h"
#include "win16/kernel/profile.h"
#include "win16/platform.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Boots the platform on a temporary directory and gives tests direct access to the profile files
// beside the profile calls. Written entries can be held back until CommitProfiles, so Get, Exists
// and ModeOf commit before they look at the disk. Put does not commit, so a test that replaces a
// file must first end its pending update.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { win16::Boot({.profileDirectory = root}); }
  void TearDown() override { win16::Shutdown(); }

  std::string PathOf(const std::string& name) const { return root + "/" + name; }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  // The file's bytes, with what was written so far committed.
  std::string Get(const std::string& name) const {
    win16::kernel::CommitProfiles();
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool Exists(const std::string& name) const {
    win16::kernel::CommitProfiles();
    // The status of the link itself is taken, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(PathOf(name)));
  }

  static unsigned ModeOf(const std::string& path) {
    win16::kernel::CommitProfiles();
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : ~0u;
  }

  std::string ReadString(const char* section, const char* key, const char* def = "<default>",
                         const char* file = "control.ini") const {
    char buffer[256];
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
    return buffer;
  }

  // Must stay above root, which is initialised from it.
  const gyrell::test::TempDir directory{"gyrell-profile"};
  const std::string root = directory.Path();
};
