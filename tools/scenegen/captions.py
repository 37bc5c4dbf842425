"""The shipped scenes' captions in the display languages other than English.

Each English caption maps to its Russian, Spanish, Portuguese and Arabic
texts; make_scenes.py writes them beside the English one in each label's
"texts". Add-on names stay English in every language, as the app shows them.
The languages are the app's table's (tools/languages.py reads it); a text
tuple short of one names its caption.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import languages  # noqa: E402

# The add-on names, set from the record by make_scenes.py: English in every language.
NAMES = []

# An add-on's placeholder name before the app sets the English one: "Add-on N".
ADD_ON = ("Дополнение ", "Complemento ", "Complemento ", "إضافة ")

INSTALL_NAMED = ("Установить %s", "Instalar %s", "Instalar %s", "تثبيت %s")

# English: (ru, es, pt, ar)
CAPTIONS = {
    "Add-ons": ("Дополнения", "Complementos", "Complementos", "الإضافات"),
    "Add-ons & Skins": ("Дополнения и скины", "Complementos y skins", "Complementos e skins", "الإضافات والسكنات"),
    "Advertisement": ("Реклама", "Publicidad", "Publicidade", "إعلان"),
    "Back": ("Назад", "Atrás", "Voltar", "رجوع"),
    "Back to add-ons": ("К дополнениям", "A los complementos", "Aos complementos", "العودة إلى الإضافات"),
    "Back to the catalogue": ("Назад в каталог", "Volver al catálogo", "Voltar ao catálogo", "العودة إلى الكتالوج"),
    "Drag up or down": ("Потяните вверх или вниз", "Arrastra arriba o abajo", "Arraste para cima ou baixo",
                        "اسحب للأعلى أو للأسفل"),
    "Enjoying the catalogue?": ("Нравится каталог?", "¿Te gusta el catálogo?", "Gostou do catálogo?",
                                "هل أعجبك الكتالوج؟"),
    "Exit": ("Выход", "Salir", "Sair", "خروج"),
    "Express": ("Быстро", "Rápido", "Rápido", "سريع"),
    "Express install": ("Быстрая установка", "Instalación rápida", "Instalação rápida", "تثبيت سريع"),
    "Getting the catalogue ready": ("Готовим каталог", "Preparando el catálogo", "Preparando o catálogo",
                                    "جارٍ تجهيز الكتالوج"),
    "Got it": ("Понятно", "Entendido", "Entendi", "فهمت"),
    "How to wear": ("Как надеть", "Cómo usarlo", "Como usar", "طريقة الارتداء"),
    "How to wear a skin": ("Как надеть скин", "Cómo usar un skin", "Como usar uma skin", "طريقة ارتداء السكن"),
    "Install": ("Установить", "Instalar", "Instalar", "تثبيت"),
    "Install add-ons with one tap and save skins to your gallery.": (
        "Устанавливайте дополнения одним касанием и сохраняйте скины в галерею.",
        "Instala complementos con un toque y guarda skins en tu galería.",
        "Instale complementos com um toque e salve skins na sua galeria.",
        "ثبّت الإضافات بلمسة واحدة واحفظ السكنات في معرض الصور."),
    "Install without video": ("Установить без видео", "Instalar sin vídeo", "Instalar sem vídeo",
                              "التثبيت بدون فيديو"),
    "Loading the catalogue": ("Загружаем каталог", "Cargando el catálogo", "Carregando o catálogo",
                              "جارٍ تحميل الكتالوج"),
    "More": ("Ещё", "Más", "Mais", "المزيد"),
    "More skins": ("Другие скины", "Más skins", "Mais skins", "مزيد من السكنات"),
    "Not now": ("Не сейчас", "Ahora no", "Agora não", "ليس الآن"),
    "Open Minecraft, go to the Dressing Room, choose Import and pick the picture from the album Skins Minecraft.": (
        "Откройте Minecraft, зайдите в гардероб, выберите «Импорт» и укажите картинку из альбома Skins Minecraft.",
        "Abre Minecraft, ve al vestidor, elige Importar y escoge la imagen del álbum Skins Minecraft.",
        "Abra o Minecraft, vá ao provador, escolha Importar e selecione a imagem do álbum Skins Minecraft.",
        "افتح Minecraft وادخل غرفة الملابس واختر استيراد، ثم اختر الصورة من ألبوم Skins Minecraft."),
    "Open in Minecraft": ("Открыть в Minecraft", "Abrir en Minecraft", "Abrir no Minecraft", "فتح في Minecraft"),
    "Pick an add-on, then install it: it is copied and opened in Minecraft.": (
        "Выберите дополнение и установите его: оно скопируется и откроется в Minecraft.",
        "Elige un complemento e instálalo: se copia y se abre en Minecraft.",
        "Escolha um complemento e instale-o: ele é copiado e aberto no Minecraft.",
        "اختر إضافة ثم ثبّتها: تُنسخ وتُفتح في Minecraft."),
    "Please wait": ("Подождите", "Espera", "Aguarde", "يرجى الانتظار"),
    "Preparing your add-on": ("Готовим дополнение", "Preparando tu complemento", "Preparando seu complemento",
                              "جارٍ تجهيز إضافتك"),
    "Privacy policy": ("Приватность", "Privacidad", "Privacidade", "سياسة الخصوصية"),
    "Rate in the store": ("Оценить в магазине", "Valorar en la tienda", "Avaliar na loja", "التقييم في المتجر"),
    "Ready to install": ("Готово к установке", "Listo para instalar", "Pronto para instalar", "جاهز للتثبيت"),
    "Save now": ("Сохранить", "Guardar", "Salvar", "حفظ الآن"),
    "Save with video": ("Сохранить за видео", "Guardar con vídeo", "Salvar com vídeo", "الحفظ مع فيديو"),
    "Saved skins go to your gallery, in the album Skins Minecraft.": (
        "Сохранённые скины попадают в галерею, в альбом Skins Minecraft.",
        "Los skins guardados van a tu galería, al álbum Skins Minecraft.",
        "As skins salvas vão para a sua galeria, no álbum Skins Minecraft.",
        "تُحفظ السكنات في معرض الصور، في ألبوم Skins Minecraft."),
    "Share": ("Поделиться", "Compartir", "Compartilhar", "مشاركة"),
    "Skins": ("Скины", "Skins", "Skins", "السكنات"),
    "Store bonus pack": ("Сохранить бонус-пак", "Guardar pack extra", "Guardar pacote bônus", "حفظ الحزمة الإضافية"),
    "Tap the stars to rate us.": ("Нажмите на звёзды, чтобы оценить.", "Toca las estrellas para valorarnos.",
                                  "Toque nas estrelas para avaliar.", "اضغط على النجوم لتقييمنا."),
    "The add-on opens in Minecraft, which imports it.": (
        "Дополнение откроется в Minecraft, и игра его импортирует.",
        "El complemento se abre en Minecraft, que lo importa.",
        "O complemento abre no Minecraft, que o importa.",
        "تُفتح الإضافة في Minecraft فيستوردها."),
    "Unlock the install": ("Откройте установку", "Desbloquea la instalación", "Desbloqueie a instalação",
                           "افتح التثبيت"),
    "Watch a short video and the add-on is yours.": (
        "Посмотрите короткое видео — и дополнение ваше.",
        "Mira un vídeo corto y el complemento es tuyo.",
        "Assista a um vídeo curto e o complemento é seu.",
        "شاهد فيديو قصيرًا وتصبح الإضافة لك."),
    "Watch video": ("Смотреть видео", "Ver vídeo", "Assistir vídeo", "مشاهدة الفيديو"),
    "Welcome!": ("Добро пожаловать!", "¡Bienvenido!", "Bem-vindo!", "أهلًا بك!"),
    "Your skins": ("Ваши скины", "Tus skins", "Suas skins", "سكناتك"),
    "for Minecraft": ("для Minecraft", "para Minecraft", "para Minecraft", "لـ Minecraft"),
}

# The display languages but English, in the table's order.
LANGUAGES = languages.CODES[1:]


# The album's name is one piece: a line never breaks inside it.
ALBUM = "Skins Minecraft"
ALBUM_UNBROKEN = "Skins\u00a0Minecraft"


NEEDS = "Needs Minecraft %s or newer"
NEEDS_TEXTS = ("Нужен Minecraft %s или новее", "Requiere Minecraft %s o posterior",
               "Requer Minecraft %s ou mais recente", "يتطلب Minecraft %s أو أحدث")


def needs(version):
    """The caption that says which game version an add-on needs."""
    return NEEDS % version


def _each(english, given):
    """GIVEN (one text per language of LANGUAGES) by code; SystemExit when one is missing."""
    if len(given) != len(LANGUAGES):
        raise SystemExit("captions.py: %r has %d texts, not one for each of %s"
                         % (english, len(given), ", ".join(LANGUAGES)))
    return dict(zip(LANGUAGES, given))


def texts(english):
    """The other languages' texts of an English caption; a KeyError names one not yet written."""
    english = english.replace(ALBUM_UNBROKEN, ALBUM)
    if english in NAMES:
        return {code: english for code in LANGUAGES}
    if english.startswith("Install ") and english[len("Install "):] in NAMES:
        name = english[len("Install "):]
        return {code: text % name for code, text in _each("Install %s", INSTALL_NAMED).items()}
    if english.startswith("Needs Minecraft ") and english.endswith(" or newer"):
        version = english[len("Needs Minecraft "):-len(" or newer")]
        return {code: text % version for code, text in _each(NEEDS, NEEDS_TEXTS).items()}
    if english.startswith("Add-on "):  # a name placeholder: the app sets the English name
        n = english[len("Add-on "):]
        return {code: text + n for code, text in _each("Add-on ", ADD_ON).items()}
    return {code: text.replace(ALBUM, ALBUM_UNBROKEN)
            for code, text in _each(english, CAPTIONS[english]).items()}
