#pragma once
// Interface language: the first-launch choice from the device, the voice folder
// and the texts of the exit dialog. Languages are numbered 1..7: Spanish,
// English, French, Italian, Portuguese, Russian, German.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

inline constexpr int kLanguages = 7;
inline constexpr int kEnglish = 2;

// The candidate for a device language value: English (2) unless the value holds
// one of the codes "es" 1, "en" 2, "fr" 3, "it" 4, "pt" 5, "ru" 6, "de" 7, in
// lower or upper case, anywhere in the text. Every code is tested in that order
// and each match overwrites the last, so the later code wins ("es-DE" gives 7).
// Mixed case ("De") matches nothing.
int languageFromValue(std::string_view value);

struct LanguageChoice {
    std::string value;  // the device value the choice was made from
    int candidate = kEnglish;
};

// On platform "ios" the choice reads the interface language, elsewhere the
// locale's language.
LanguageChoice chooseLanguage(std::string_view platform, std::string_view localeLanguage,
                              std::string_view interfaceLanguage);

// The three report lines of the boot: 28 hyphens, "<value> <candidate> IDIOMA=<n>",
// 28 hyphens.
std::vector<std::string> languageReportLines(const LanguageChoice& choice, int idioma);

// Voice folder: "audio_ru/" for 6, "audio_fr/" for 3, "audio_en/" for every other.
std::string audioFolder(int idioma);

// Entry IDIOMA of a list of seven texts; a value outside 1..7 gets the English one.
std::string_view localised(const std::array<std::string_view, kLanguages>& texts, int idioma);

struct ExitDialogTexts {
    std::string_view title, message;
    std::string_view stay;   // first button: stays in the app
    std::string_view leave;  // second button: quits
};
ExitDialogTexts exitDialogTexts(int idioma);

}  // namespace lumo
