/*
 * Exercises the documents folder on a real temporary directory, reading results back from disk as
 * well as through the API. The fixture points the module at a fresh folder for each test and
 * unsets it afterwards. One test follows a picture through a save, an overwrite, a failed save and
 * refused input; the other changes the folder directly and checks that list() notices.
 */
#include "engine/documents.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/tablefile.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

class DocumentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogQuiet(true);
        documents::setDir((dir / "documents").string());
    }
    void TearDown() override {
        // Clears the hook here too, so a test that ends early cannot leave later tests with
        // failing writes.
        fileio::setFaultHook(nullptr);
        documents::setDir("");
        setLogQuiet(false);
    }
    // The colour of pixel (0, 0) of a saved PNG, as 0xRRGGBBAA.
    static uint32_t firstPixel(const fs::path& file) {
        SDL_Surface* s = IMG_Load(file.c_str());
        // An unreadable file gives 0, the same as fully transparent black, so expected colours
        // should not be 0.
        if (!s) return 0;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        auto* p = static_cast<uint8_t*>(c->pixels);
        // Built byte by byte, so the result does not depend on endianness: bytes 255, 0, 0, 255
        // give 0xff0000ff.
        uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        SDL_FreeSurface(c);
        return v;
    }
    test::TempFolder folder{"docs"};
    // Initialised from folder, so it must stay declared after it.
    fs::path dir = folder.dir;
};

TEST_F(DocumentsTest, OverwriteShowsNewContentAndBumpsGeneration) {
    std::vector<uint8_t> red(4 * 3 * 2), blue(4 * 3 * 2);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255, red[i + 3] = 255;
        // Alpha 128 is the 0x80 expected below, which shows that partial transparency survives the
        // save.
        blue[i + 2] = 255, blue[i + 3] = 128;
    }
    // Counters last as long as the process, so this holds only if no earlier test in the same run
    // wrote this name.
    EXPECT_EQ(documents::generation("cuadro1.png"), 0u);
    ASSERT_TRUE(documents::writePng("cuadro1.png", red.data(), 3, 2));
    const uint64_t g1 = documents::generation("cuadro1.png");
    EXPECT_GT(g1, 0u);
    EXPECT_EQ(firstPixel(dir / "documents" / "cuadro1.png"), 0xff0000ffu);

    ASSERT_TRUE(documents::writePng("cuadro1.png", blue.data(), 3, 2));
    EXPECT_GT(documents::generation("cuadro1.png"), g1);
    EXPECT_EQ(firstPixel(dir / "documents" / "cuadro1.png"), 0x0000ff80u);
    EXPECT_EQ(documents::generation("cuadro2.png"), 0u);

    // A failed save keeps the old picture and its generation.
    const uint64_t g2 = documents::generation("cuadro1.png");
    // Fails the save at the rename, when the new data is already in the temporary file but the old
    // picture has not been replaced.
    fileio::setFaultHook([](fileio::WriteStep s) { return s == fileio::WriteStep::Rename; });
    EXPECT_FALSE(documents::writePng("cuadro1.png", red.data(), 3, 2));
    fileio::setFaultHook(nullptr);
    EXPECT_EQ(documents::generation("cuadro1.png"), g2);
    EXPECT_EQ(firstPixel(dir / "documents" / "cuadro1.png"), 0x0000ff80u);

    // Bad names and sizes are refused.
    EXPECT_FALSE(documents::writePng("../cuadro1.png", red.data(), 3, 2));
    EXPECT_FALSE(documents::writePng("cuadro3.png", red.data(), 0, 2));
    EXPECT_FALSE(documents::writePng("cuadro3.png", nullptr, 3, 2));
    // The refused "../cuadro1.png" would have landed here, one level above the documents folder.
    EXPECT_FALSE(fs::exists(dir / "cuadro1.png"));
}

TEST_F(DocumentsTest, ListingIsFreshAndSkipsFolders) {
    EXPECT_TRUE(documents::list().empty());
    std::vector<uint8_t> px(4, 255);
    ASSERT_TRUE(documents::writePng("cuadro2.png", px.data(), 1, 1));
    fs::create_directories(dir / "documents" / "sub");
    std::ofstream(dir / "documents" / "notes.txt") << "x";
    // The unnamed stream closes at the end of the statement, so the file is on disk before list()
    // runs.
    std::ofstream(dir / "documents" / "cuadro5.png.tmp") << "half";  // an interrupted save
    EXPECT_EQ(documents::list(), (std::vector<std::string>{"cuadro2.png", "notes.txt"}));
    EXPECT_TRUE(documents::exists("cuadro2.png"));
    EXPECT_FALSE(documents::exists("sub"));

    fs::remove(dir / "documents" / "notes.txt");  // changed behind our back: seen at once
    ASSERT_TRUE(documents::writePng("cuadro1.png", px.data(), 1, 1));
    // cuadro1.png was written last but comes first, so the order is by name and not by time.
    EXPECT_EQ(documents::list(), (std::vector<std::string>{"cuadro1.png", "cuadro2.png"}));
}

}  // namespace
}  // namespace lumo
