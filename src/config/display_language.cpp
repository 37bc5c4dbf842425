#include "config/display_language.h"

#include "platform/engine.h"

DisplayLanguage DisplayLanguageFor(platform::SystemLanguage language) {
    switch (language) {
        case platform::SystemLanguage::Russian: return DisplayLanguage::Russian;
        case platform::SystemLanguage::Spanish: return DisplayLanguage::Spanish;
        case platform::SystemLanguage::Portuguese: return DisplayLanguage::Portuguese;
        case platform::SystemLanguage::Arabic: return DisplayLanguage::Arabic;
        default: return DisplayLanguage::English;
    }
}

std::string_view LocalisedText::For(DisplayLanguage language) const {
    switch (language) {
        case DisplayLanguage::Russian: return russian;
        case DisplayLanguage::Spanish: return spanish;
        case DisplayLanguage::Portuguese: return portuguese;
        case DisplayLanguage::Arabic: return arabic;
        case DisplayLanguage::English: return english;
    }
    return english;
}

const LocalisedText kSavedToGallery{"Загружено в галерею", "Guardado en la galería",
                                    "Salvo na Galeria", "تم الحفظ في المعرض", "Saved to Gallery"};

const LocalisedText kInstallCaption{"Установить", "Instalar", "Instale", "تثبيت", "Install"};
