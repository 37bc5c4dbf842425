#include "config/set_game_name.h"

#include <array>
#include <optional>
#include <string>

#include "config/doduvezer.h"
#include "platform/color.h"
#include "platform/refs.h"

namespace {

// The label if the element has one, otherwise its image.
void Colour(const platform::Panel& element, platform::Color c) {
    platform::Node& n = element.node();
    if (n.label) {
        platform::Label(&n).SetColor(c);
    } else if (n.image) {
        platform::Image(&n).SetColor(c);
    }
}

}  // namespace

void SetGameName::Describe(platform::ClassBuilder<SetGameName>& b) {
    b.Field("GameName1", &SetGameName::GameName1)
        .Field("GameName2", &SetGameName::GameName2)
        .Field("GameName3", &SetGameName::GameName3)
        .Field("GameName4", &SetGameName::GameName4)
        .Field("GameName5", &SetGameName::GameName5);
    platform::Label SetGameName::*const buttons[] = {
        &SetGameName::button1,  &SetGameName::button2,  &SetGameName::button3,
        &SetGameName::button4,  &SetGameName::button5,  &SetGameName::button6,
        &SetGameName::button7,  &SetGameName::button8,  &SetGameName::button9,
        &SetGameName::button10, &SetGameName::button11, &SetGameName::button12,
        &SetGameName::button13, &SetGameName::button14, &SetGameName::button15,
        &SetGameName::button16, &SetGameName::button17, &SetGameName::button18};
    int i = 1;
    for (auto m : buttons) {
        b.Field("button" + std::to_string(i++), m);
    }
    b.Field("Loading", &SetGameName::Loading)
        .Field("LoadingBack", &SetGameName::LoadingBack)
        .List("one", &SetGameName::one, platform::ElementRule::LabelOrImage)
        .List("two", &SetGameName::two, platform::ElementRule::LabelOrImage);
}

void SetGameName::Start() {
    const std::optional<platform::Color> button = platform::ParseHtmlColor(doduvezer::ButtonColor);
    const std::optional<platform::Color> title = platform::ParseHtmlColor(doduvezer::TitleColor);

    if (button) {
        for (const auto& e : one) {
            Colour(e, *button);
        }
    }
    if (title) {
        for (const auto& e : two) {
            Colour(e, *title);
        }
    }
    const std::array<const platform::Label*, 18> buttons{
        &button1,  &button2,  &button3,  &button4,  &button5,  &button6,
        &button7,  &button8,  &button9,  &button10, &button11, &button12,
        &button13, &button14, &button15, &button16, &button17, &button18};
    for (const platform::Label* l : buttons) {
        if (l->isSet() && button) {
            l->SetColor(*button);
        }
    }
    const std::array<const platform::Label*, 5> titles{&GameName1, &GameName2, &GameName3,
                                                       &GameName4, &GameName5};
    for (const platform::Label* l : titles) {
        if (l->isSet() && title) {
            l->SetColor(*title);
        }
    }
    if (Loading.isSet() && title) {
        Loading.SetColor(*title);
    }
    if (LoadingBack.isSet() && button) {
        LoadingBack.SetColor(*button);
    }
}
