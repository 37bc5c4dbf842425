#pragma once

// Stars, starsactive (on their base StarRow): the rate prompt's star rows.

#include "platform/registry.h"

// The five stars of the rate prompt and the two buttons it offers: one to
// three stars offer `close`, four and five offer `market`.
class StarRow : public platform::Script {
public:
    platform::Button button1, button2, button3, button4, button5;       // the stars; never touched
    platform::Button button11, button22, button33, button44, button55;  // their lit elements
    platform::Button close;
    platform::Button market;

protected:
    template <class T>
    static void DescribeRow(platform::ClassBuilder<T>& b);

    // Shows the lit elements of stars 1..count; `exact` also hides the rest.
    void Light(int count, bool exact) const;
    void OfferClose() const;
    void OfferMarket() const;
    void HideAll() const;
};

// Lights stars up to the one tapped and never switches one off, except in its
// start hook.
class Stars : public StarRow {
public:
    static void Describe(platform::ClassBuilder<Stars>& b);
    void Start() override;

    void Close1();
    void Close2();
    void Close3();
    void Market1();
    void Market2();
};

// Shows exactly the stars tapped last; starts as the scene shows it.
class starsactive : public StarRow {
public:
    static void Describe(platform::ClassBuilder<starsactive>& b);

    void Close11();
    void Close22();
    void Close33();
    void Market11();
    void Market22();
};
