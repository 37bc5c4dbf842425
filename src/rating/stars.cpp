#include "rating/stars.h"

#include <array>

namespace {

using Member = platform::Button StarRow::*;

constexpr std::array<Member, 5> kLit{&StarRow::button11, &StarRow::button22, &StarRow::button33,
                                     &StarRow::button44, &StarRow::button55};

}  // namespace

template <class T>
void StarRow::DescribeRow(platform::ClassBuilder<T>& b) {
    b.Field("button1", &T::button1)
        .Field("button2", &T::button2)
        .Field("button3", &T::button3)
        .Field("button4", &T::button4)
        .Field("button5", &T::button5)
        .Field("button11", &T::button11)
        .Field("button22", &T::button22)
        .Field("button33", &T::button33)
        .Field("button44", &T::button44)
        .Field("button55", &T::button55)
        .Field("close", &T::close)
        .Field("market", &T::market);
}

void StarRow::Light(int count, bool exact) const {
    for (int i = 0; i < 5; ++i) {
        const platform::Button& lit = this->*kLit[static_cast<std::size_t>(i)];
        if (i < count) {
            lit.SetActive(true);
        } else if (exact) {
            lit.SetActive(false);
        }
    }
}

void StarRow::OfferClose() const {
    market.SetActive(false);
    close.SetActive(true);
}

void StarRow::OfferMarket() const {
    close.SetActive(false);
    market.SetActive(true);
}

void StarRow::HideAll() const {
    close.SetActive(false);
    market.SetActive(false);
    for (Member m : kLit) {
        (this->*m).SetActive(false);
    }
}

void Stars::Describe(platform::ClassBuilder<Stars>& b) {
    b.Handler("Close1", &Stars::Close1)
        .Handler("Close2", &Stars::Close2)
        .Handler("Close3", &Stars::Close3)
        .Handler("Market1", &Stars::Market1)
        .Handler("Market2", &Stars::Market2);
    DescribeRow(b);
}

void Stars::Start() {
    HideAll();
}

void Stars::Close1() {
    Light(1, false);
    OfferClose();
}
void Stars::Close2() {
    Light(2, false);
    OfferClose();
}
void Stars::Close3() {
    Light(3, false);
    OfferClose();
}
void Stars::Market1() {
    Light(4, false);
    OfferMarket();
}
void Stars::Market2() {
    Light(5, false);
    OfferMarket();
}

void starsactive::Describe(platform::ClassBuilder<starsactive>& b) {
    b.Handler("Close11", &starsactive::Close11)
        .Handler("Close22", &starsactive::Close22)
        .Handler("Close33", &starsactive::Close33)
        .Handler("Market11", &starsactive::Market11)
        .Handler("Market22", &starsactive::Market22);
    DescribeRow(b);
}

void starsactive::Close11() {
    Light(1, true);
    OfferClose();
}
void starsactive::Close22() {
    Light(2, true);
    OfferClose();
}
void starsactive::Close33() {
    Light(3, true);
    OfferClose();
}
void starsactive::Market11() {
    Light(4, true);
    OfferMarket();
}
void starsactive::Market22() {
    Light(5, true);
    OfferMarket();
}
