#pragma once
// A throw-away data folder for render tests: files plus their index.txt,
// made the resource root while the object lives (the previous root comes back after).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/resources.hpp"

namespace twtest {

class TempData {
  public:
    /** files: resource path -> (file name below the folder, content). */
    explicit TempData(const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& files)
        : previous_(tw::Resources::root()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "x";
        for (char& c : name)
            if (c == '/') c = '_';
        // A new folder every time: sprites are cached by the file they came from.
        static int made = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("tapwise-render-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::string index;
        for (const auto& [resource, file] : files) {
            auto p = dir_ / file.first;
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << file.second;
            index += resource + "\t" + file.first + "\n";
        }
        std::ofstream(dir_ / "index.txt", std::ios::binary) << index;
        ok_ = tw::Resources::setRoot(dir_);
    }
    ~TempData() {
        if (!previous_.empty()) tw::Resources::setRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path previous_, dir_;
    bool ok_ = false;
};

/** A minimal SVG of a pixel size. */
inline std::string svg(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "px\" height=\"" +
           std::to_string(h) + "px\"><rect width=\"1\" height=\"1\"/></svg>";
}

}  // namespace twtest
