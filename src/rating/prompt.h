#pragma once

// Rat, CloseRat, CloseRatImage: the rate prompt and its buttons.

#include <string>

#include "platform/registry.h"

// The store page of an app: "market://details?id=" and its package identifier.
std::string StorePageAddress(std::string_view packageId);

// Shows the rate prompt when its scene starts.
class Rat : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Rat>& b);
    void Start() override;

    platform::Image rat;
};

// Closes the prompt with its grey backdrop, or opens the store page.
class CloseRat : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<CloseRat>& b);

    void CloseRate();
    void Open();

    platform::Image rat;
    platform::Image grey;
};

// Closes the prompt alone, leaving the backdrop, or opens the store page.
class CloseRatImage : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<CloseRatImage>& b);

    void CloseRate();
    void Open();

    platform::Image rat;
};
