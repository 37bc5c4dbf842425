#include "host/standins/phrases.h"

#include <algorithm>
#include <array>

#include "platform/languages.h"

namespace standins {
namespace {

// Each text in every display language, in the order of the language table
// (English first, by which it is looked up).
// The right-to-left texts avoid the middle dot and brackets, which their font
// lacks.
using Phrase = platform::LocalisedText;

constexpr std::string_view English(const Phrase& p) {
    return p.For(platform::DisplayLanguage::English);
}

constexpr std::array kPhrases{
    // The consent form.
    Phrase{
        {"Your privacy", "Ваша конфиденциальность", "Tu privacidad", "Sua privacidade", "خصوصيتك"}},
    Phrase{{"Accept", "Принять", "Aceptar", "Aceitar", "قبول"}},
    Phrase{{"Decline", "Отклонить", "Rechazar", "Recusar", "رفض"}},
    Phrase{{"Do not sell my data", "Не продавать мои данные", "No vender mis datos",
            "Não vender meus dados", "لا تبع بياناتي"}},
    Phrase{{"This app shows ads. With your consent, we and our ad partners use data about this "
            "device, such as its advertising identifier, to show ads that suit you and to measure "
            "them. If you decline, you still see ads, but not personalised ones.",
            "В приложении есть реклама. С вашего согласия мы и наши рекламные партнёры используем "
            "данные об этом устройстве, например его рекламный идентификатор, чтобы показывать "
            "подходящую вам рекламу и оценивать её. Если вы откажетесь, реклама останется, но не "
            "персонализированная.",
            "Esta app muestra anuncios. Con tu consentimiento, nosotros y nuestros socios "
            "publicitarios usamos datos de este dispositivo, como su identificador de publicidad, "
            "para mostrarte anuncios adecuados y medirlos. Si lo rechazas, seguirás viendo "
            "anuncios, pero no personalizados.",
            "Este app mostra anúncios. Com o seu consentimento, nós e nossos parceiros de anúncios "
            "usamos dados deste dispositivo, como o identificador de publicidade, para mostrar "
            "anúncios adequados e medi-los. Se você recusar, continuará vendo anúncios, mas não "
            "personalizados.",
            "يعرض هذا التطبيق إعلانات. بموافقتك نستخدم نحن وشركاؤنا في الإعلان بيانات عن هذا "
            "الجهاز، مثل معرّف الإعلانات، لعرض إعلانات تناسبك وقياسها. إذا رفضت فستظل ترى "
            "إعلانات، لكنها لن تكون مخصّصة لك."}},
    Phrase{{"This app shows ads. With your agreement, our ad partners may use data about this "
            "device to choose ads that suit you, which counts as selling personal information. You "
            "can say no: you will still see ads, just less personal ones.",
            "В приложении есть реклама. С вашего согласия наши рекламные партнёры могут "
            "использовать данные об этом устройстве, чтобы подбирать подходящую рекламу, что "
            "считается продажей личной информации. Вы можете отказаться: реклама останется, "
            "просто менее личная.",
            "Esta app muestra anuncios. Con tu acuerdo, nuestros socios publicitarios pueden usar "
            "datos de este dispositivo para elegir anuncios adecuados, lo que cuenta como venta de "
            "información personal. Puedes decir que no: seguirás viendo anuncios, solo que menos "
            "personales.",
            "Este app mostra anúncios. Com a sua concordância, nossos parceiros de anúncios podem "
            "usar dados deste dispositivo para escolher anúncios adequados, o que conta como venda "
            "de informações pessoais. Você pode recusar: continuará vendo anúncios, apenas menos "
            "pessoais.",
            "يعرض هذا التطبيق إعلانات. بموافقتك يمكن لشركائنا في الإعلان استخدام بيانات عن هذا "
            "الجهاز لاختيار إعلانات تناسبك، وهذا يُعدّ بيعًا للمعلومات الشخصية. يمكنك الرفض: "
            "ستظل ترى إعلانات، لكنها أقل تخصيصًا."}},
    Phrase{{"Privacy policy", "Политика конфиденциальности", "Política de privacidad",
            "Política de privacidade", "سياسة الخصوصية"}},
    Phrase{{"Zone: {} (offline stand-in)", "Зона: {} (офлайн-заглушка)",
            "Zona: {} (sustituto sin conexión)", "Zona: {} (substituto offline)",
            "المنطقة: {}، بديل دون اتصال"}},
    // House ads.
    Phrase{{"Ad \xC2\xB7 More catalogues from us", "Реклама \xC2\xB7 Другие наши каталоги",
            "Anuncio \xC2\xB7 Más catálogos nuestros", "Anúncio \xC2\xB7 Mais catálogos nossos",
            "إعلان، المزيد من كتالوجاتنا"}},
    Phrase{{"Ad \xC2\xB7 Banner view", "Реклама \xC2\xB7 Баннер", "Anuncio \xC2\xB7 Banner",
            "Anúncio \xC2\xB7 Banner", "إعلان، لافتة"}},
    Phrase{{"Ad", "Реклама", "Anuncio", "Anúncio", "إعلان"}},
    Phrase{{"TEST", "ТЕСТ", "PRUEBA", "TESTE", "تجربة"}},
    Phrase{{"Sponsored", "Спонсор", "Patrocinado", "Patrocinado", "مُموَّل"}},
    Phrase{{"Sponsored \xC2\xB7 test", "Спонсор \xC2\xB7 тест", "Patrocinado \xC2\xB7 prueba",
            "Patrocinado \xC2\xB7 teste", "مُموَّل، تجربة"}},
    Phrase{{"More catalogues like this one", "Другие каталоги, как этот", "Más catálogos como este",
            "Mais catálogos como este", "كتالوجات أخرى مثل هذا"}},
    Phrase{{"A house ad from the makers of this app. No ad network is reached: this is the "
            "offline stand-in.",
            "Реклама от создателей этого приложения. Рекламная сеть не используется: это "
            "офлайн-заглушка.",
            "Un anuncio de los creadores de esta app. No se contacta ninguna red publicitaria: es "
            "el sustituto sin conexión.",
            "Um anúncio dos criadores deste app. Nenhuma rede de anúncios é contatada: este é o "
            "substituto offline.",
            "إعلان من صانعي هذا التطبيق. لا يتم الاتصال بأي شبكة إعلانية: هذا بديل دون اتصال."}},
    Phrase{{"Close in {}", "Закрыть через {}", "Cerrar en {}", "Fechar em {}", "إغلاق خلال {}"}},
    Phrase{{"Rewarded video", "Видео с наградой", "Vídeo con recompensa", "Vídeo premiado",
            "فيديو بمكافأة"}},
    Phrase{{"House video", "Наше видео", "Vídeo propio", "Vídeo próprio", "فيديو خاص"}},
    Phrase{{"Reward earned. You can close the video.", "Награда получена. Видео можно закрыть.",
            "Recompensa obtenida. Puedes cerrar el vídeo.",
            "Recompensa recebida. Você pode fechar o vídeo.",
            "حصلت على المكافأة. يمكنك إغلاق الفيديو."}},
    Phrase{{"Reward in {} s. Closing now gives no reward.",
            "Награда через {} с. Если закрыть сейчас, награды не будет.",
            "Recompensa en {} s. Si cierras ahora, no hay recompensa.",
            "Recompensa em {} s. Fechar agora não dá recompensa.",
            "المكافأة خلال {} ث. الإغلاق الآن لا يمنح مكافأة."}},
    Phrase{{"Close", "Закрыть", "Cerrar", "Fechar", "إغلاق"}},
    Phrase{{"Close early", "Закрыть сейчас", "Cerrar ya", "Fechar já", "إغلاق مبكر"}},
    // The share sheet.
    Phrase{{"Copy link", "Копировать ссылку", "Copiar enlace", "Copiar link", "نسخ الرابط"}},
    Phrase{{"Cancel", "Отмена", "Cancelar", "Cancelar", "إلغاء"}},
    Phrase{
        {"Link copied", "Ссылка скопирована", "Enlace copiado", "Link copiado", "تم نسخ الرابط"}},
    // The host's notices.
    Phrase{{"No app here opens this file", "Здесь нет приложения для этого файла",
            "Ninguna app de aquí abre este archivo", "Nenhum app aqui abre este arquivo",
            "لا يوجد تطبيق هنا يفتح هذا الملف"}},
    Phrase{{"{} was saved in {}. Open it with Minecraft to import it.",
            "{} сохранён в {}. Откройте его в Minecraft, чтобы импортировать.",
            "{} se guardó en {}. Ábrelo con Minecraft para importarlo.",
            "{} foi salvo em {}. Abra-o com o Minecraft para importá-lo.",
            "تم حفظ {} في {}. افتحه باستخدام Minecraft لاستيراده."}},
    Phrase{{"Show in folder", "Показать в папке", "Mostrar en la carpeta", "Mostrar na pasta",
            "إظهار في المجلد"}},
    Phrase{{"OK", "ОК", "Aceptar", "OK", "حسنًا"}},
    Phrase{{"No program opens folders here", "Здесь нет программы, которая открывает папки",
            "Aquí no hay ningún programa que abra carpetas",
            "Aqui não há nenhum programa que abra pastas", "لا يوجد هنا برنامج يفتح المجلدات"}},
    Phrase{{"This address could not be opened", "Не удалось открыть этот адрес",
            "No se pudo abrir esta dirección", "Não foi possível abrir este endereço",
            "تعذّر فتح هذا العنوان"}},
};

std::string_view In(const Phrase& p, platform::SystemLanguage language) {
    return p.For(platform::RowOf(language).display);
}

std::size_t Holes(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) {
        ++n;
    }
    return n;
}

}  // namespace

std::string Fill(std::string_view text, std::span<const std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos && arg != args.end();
         at = text.find("{}", from)) {
        out += text.substr(from, at - from);
        out += *arg++;
        from = at + 2;
    }
    out += text.substr(from);
    return out;
}

std::string Say(std::string_view english, platform::SystemLanguage language,
                std::span<const std::string_view> args) {
    const auto it = std::find_if(kPhrases.begin(), kPhrases.end(),
                                 [&](const Phrase& p) { return English(p) == english; });
    return Fill(it == kPhrases.end() ? english : In(*it, language), args);
}

std::vector<std::string_view> EveryPhrase(platform::SystemLanguage language) {
    std::vector<std::string_view> all;
    all.reserve(kPhrases.size());
    for (const Phrase& p : kPhrases) {
        all.push_back(In(p, language));
    }
    return all;
}

bool PhrasebookComplete(std::string* firstGap) {
    for (const Phrase& p : kPhrases) {
        for (std::string_view t : p.texts) {
            if (t.empty() || Holes(t) != Holes(English(p))) {
                if (firstGap != nullptr) {
                    *firstGap = std::string(English(p));
                }
                return false;
            }
        }
    }
    return true;
}

}  // namespace standins
