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

// In the order of the language table: English, Russian, Spanish, Portuguese,
// Arabic.
const LocalisedText kSavedToGallery{{"Saved to Gallery", "Загружено в галерею",
                                     "Guardado en la galería", "Salvo na Galeria",
                                     "تم الحفظ في المعرض"}};

const LocalisedText kInstallCaption{{"Install", "Установить", "Instalar", "Instale", "تثبيت"}};
