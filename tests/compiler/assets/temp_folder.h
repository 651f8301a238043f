// A fresh folder under the system temporary folder for one test, removed with everything in it
// when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/assets/asset_file.h"

namespace quendel {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "quendel-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes `bytes` as the file `name` in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir;
};

}  // namespace quendel
