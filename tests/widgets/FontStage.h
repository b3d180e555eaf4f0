/*
 * Gives each test a temporary folder with one copied font as the only search path, and maps the
 * font name used by the widgets to it. The teardown restores the shared search paths and font map
 * before it deletes the folder.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/FontMap.h"
#include "tests/widgets/WidgetStage.h"

// A running scene with the font map pointing "HelveticaNeue.ttf" at Inter, as the resources do.
class FontStage : public WidgetStage {
  protected:
    void SetUp() override {
        WidgetStage::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "reversi-label-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::create_directories(folder_ / "fonts");
        // The font has to be installed on the machine; copy_file throws when it is missing.
        std::filesystem::copy_file("/usr/share/fonts/opentype/inter/Inter-Regular.otf",
                                   folder_ / "fonts/Inter-Regular.otf");
        searchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({folder_.string()});
        engine::FontMap::getInstance()->loadFromText(
            "HelveticaNeue.ttf = fonts/Inter-Regular.otf\n", "test fonts.map");
    }

    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        engine::FontMap::getInstance()->reset();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        WidgetStage::TearDown();
    }

    std::filesystem::path folder_;
    std::vector<std::string> searchPaths_;
};
