#pragma once

// LoadFile, LoadFileMC_1, LoadFileMC_2, LoadFileMC_3: the install progress displays.

#include "platform/registry.h"

// The first press of the install button runs the fill; once a fill has
// completed (the static A, for the whole process) the next press moves on, to
// a scene of its own.

// The full display: bar, percentage, the rate prompt at the end, scene 11.
class LoadFile : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<LoadFile>& b);
    void LoadingFile();

    platform::Image loadingImage;
    platform::Label loadingText;
    platform::Label btnText;
    platform::Image Rat;
    platform::Image grey;

    static bool A;

private:
    platform::Sequence load();
};

// Bar only; the caption at the end is "INSTALL" and a press once A is set
// does nothing.
class LoadFileMC_1 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<LoadFileMC_1>& b);
    void LoadingFile();

    platform::Image loadingImage;
    platform::Label btnText;

    static bool A;

private:
    platform::Sequence load();
};

// Bar and percentage; scene 16 once A is set.
class LoadFileMC_2 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<LoadFileMC_2>& b);
    void LoadingFile();

    platform::Image loadingImage;
    platform::Label loadingText;
    platform::Label btnText;

    static bool A;

private:
    platform::Sequence load();
};

// Bar and percentage; scene 21 once A is set.
class LoadFileMC_3 : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<LoadFileMC_3>& b);
    void LoadingFile();

    platform::Image loadingImage;
    platform::Label loadingText;
    platform::Label btnText;

    static bool A;

private:
    platform::Sequence load();
};
