/*
 * Maps a device language text to a number 1..7, and such a number to a voice folder or to texts.
 * chooseLanguage picks one of two device values by platform and lets languageFromValue number it.
 * The later functions take a plain number instead of the choice, so the language in use may differ
 * from the candidate. No state is kept between calls.
 */
#include "shell/language.h"

namespace lumo {

int languageFromValue(std::string_view value) {
    static constexpr std::string_view lower[kLanguages] = {"es", "en", "fr", "it", "pt", "ru", "de"};
    static constexpr std::string_view upper[kLanguages] = {"ES", "EN", "FR", "IT", "PT", "RU", "DE"};
    int candidate = kEnglish;
    for (int i = 0; i < kLanguages; ++i) {
        // A region code counts like a language code: "ca-ES" holds no listed language, yet "ES"
        // matches at i = 0 and gives 1.
        if (value.find(lower[i]) != std::string_view::npos || value.find(upper[i]) != std::string_view::npos)
            candidate = i + 1;
    }
    return candidate;
}

LanguageChoice chooseLanguage(std::string_view platform, std::string_view localeLanguage,
                              std::string_view interfaceLanguage) {
    LanguageChoice c;
    // The view is copied into an owned string, so the choice stays valid after the caller's buffer
    // is gone.
    c.value = std::string(platform == "ios" ? interfaceLanguage : localeLanguage);
    c.candidate = languageFromValue(c.value);
    return c;
}

std::vector<std::string> languageReportLines(const LanguageChoice& choice, int idioma) {
    const std::string rule(28, '-');
    return {rule, choice.value + " " + std::to_string(choice.candidate) + " IDIOMA=" + std::to_string(idioma),
            rule};
}

std::string audioFolder(int idioma) {
    if (idioma == 6) return "audio_ru/";
    if (idioma == 3) return "audio_fr/";
    return "audio_en/";
}

std::string_view localised(const std::array<std::string_view, kLanguages>& texts, int idioma) {
    // Must come before the index: 0 would otherwise read entry -1.
    if (idioma < 1 || idioma > kLanguages) idioma = kEnglish;
    return texts[idioma - 1];
}

ExitDialogTexts exitDialogTexts(int idioma) {
    // Row n - 1 belongs to language n, so rows must keep the numbering's order.
    static constexpr ExitDialogTexts table[kLanguages] = {
        {"Salir del juego", "¿Quieres salir del juego?", "No", "Si"},
        {"Exit Game", "Do you really want to exit the game?", "Cancel", "Ok"},
        {"Quitter le jeu", "Voulez-vous vraiment quitter le jeu?", "Annuler", "Ok"},
        {"Esci dal gioco", "Vuoi davvero uscire dal gioco?", "Annulla", "Ok"},
        {"Sair do jogo", "Quer mesmo sair do jogo?", "Cancelar", "Ok"},
        {"Выход из игры", "Вы действительно хотите выйти из игры?", "нет", "да"},
        {"Spiel verlassen", "Möchten Sie das Spiel wirklich beenden?", "Keine", "Ja"},
    };
    if (idioma < 1 || idioma > kLanguages) idioma = kEnglish;
    return table[idioma - 1];
}

}  // namespace lumo
