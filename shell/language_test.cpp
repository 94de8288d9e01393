/*
 * Checks the language choice and the texts and folders derived from a language number against
 * literal tables. Each test calls the functions directly with plain values, so no device or setup
 * is needed and the tests can run in any order.
 */
#include "shell/language.h"

#include <gtest/gtest.h>

namespace lumo {

TEST(Language, CandidateFromDeviceValue) {
    struct Case {
        const char* value;
        int candidate;
    } cases[] = {
        {"pt-BR", 5}, {"es-DE", 7},  // the later code in the test order wins
        {"ja", 2},    {"", 2},      {"es", 1},    {"ES", 1},      {"en-US", 2},  {"fr_FR", 3},
        {"it", 4},    {"ru-RU", 6}, {"de", 7},    {"De", 2},      {"eS", 2},  // mixed case matches nothing
        {"en-ES", 2}, {"ca-ES", 1}, {"pt-PT", 5}, {"Deutsch", 2}, {"xxdexx", 7}, {"ru-UA", 6},
    };
    // The value is streamed in quotes so that a failure on the empty string is still readable.
    for (const auto& c : cases) EXPECT_EQ(languageFromValue(c.value), c.candidate) << '"' << c.value << '"';
}

TEST(Language, IosReadsTheInterfaceLanguage) {
    // The two language arguments differ, so the number tells which one was read: "fr" gives 3,
    // "ru" gives 6.
    EXPECT_EQ(chooseLanguage("ios", "ru", "fr").candidate, 3);
    EXPECT_EQ(chooseLanguage("ios", "ru", "fr").value, "fr");
    EXPECT_EQ(chooseLanguage("android", "ru", "fr").candidate, 6);
    EXPECT_EQ(chooseLanguage("linux", "it_IT", "").candidate, 4);

    // IDIOMA 6 is unlike the candidate 5, which proves that the line prints both numbers and not
    // one twice.
    auto lines = languageReportLines(chooseLanguage("android", "pt-BR", ""), 6);
    // Stops the test here on a wrong size, before the indexing below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(28, '-'));
    EXPECT_EQ(lines[1], "pt-BR 5 IDIOMA=6");
    EXPECT_EQ(lines[2], lines[0]);
}

TEST(Language, VoiceFolderAndDialogTexts) {
    const char* folders[] = {"audio_en/", "audio_en/", "audio_en/", "audio_fr/", "audio_en/",
                             "audio_en/", "audio_ru/", "audio_en/", "audio_en/"};  // IDIOMA 0..8
    // The index is the number itself; 0 and 8 lie just outside the languages and expect the
    // English folder.
    for (int idioma = 0; idioma <= 8; ++idioma) EXPECT_EQ(audioFolder(idioma), folders[idioma]) << idioma;
    EXPECT_EQ(exitDialogTexts(1).message, "¿Quieres salir del juego?");
    EXPECT_EQ(exitDialogTexts(1).leave, "Si");
    EXPECT_EQ(exitDialogTexts(6).title, "Выход из игры");
    EXPECT_EQ(exitDialogTexts(6).stay, "нет");
    EXPECT_EQ(exitDialogTexts(7).stay, "Keine");
    EXPECT_EQ(exitDialogTexts(2).title, "Exit Game");
    // Outside 1..7 the English texts are used.
    EXPECT_EQ(exitDialogTexts(0).title, "Exit Game");
    EXPECT_EQ(exitDialogTexts(99).stay, "Cancel");
}

}  // namespace lumo
