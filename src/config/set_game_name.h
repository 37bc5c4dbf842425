#pragma once

#include <vector>

#include "platform/registry.h"

// Recolours the listed elements with the theme colours, once, at its start.
class SetGameName : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<SetGameName>& b);
    void Start() override;

    platform::Label GameName1, GameName2, GameName3, GameName4, GameName5;
    platform::Label button1, button2, button3, button4, button5, button6, button7, button8, button9,
        button10, button11, button12, button13, button14, button15, button16, button17, button18;
    platform::Image Loading;
    platform::Image LoadingBack;
    std::vector<platform::Panel> one;  // each carries a label or an image: ButtonColor
    std::vector<platform::Panel> two;  // likewise: TitleColor
};
