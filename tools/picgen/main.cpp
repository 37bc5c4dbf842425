// picgen [--accent #RRGGBB] [--title #RRGGBB] RECIPE.json OUT
// picgen [--accent #RRGGBB] [--title #RRGGBB] --preview SKIN.png OUT
// Draws one picture; OUT ending in .jpeg or .jpg is written as JPEG, else PNG.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "art.h"
#include "platform/path_text.h"

namespace {

bool is_jpeg(const std::string& path) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    return ext == ".jpeg" || ext == ".jpg";
}

int usage() {
    std::cerr << "usage: picgen [--accent #RRGGBB] [--title #RRGGBB] RECIPE.json OUT\n"
                 "       picgen [--accent #RRGGBB] [--title #RRGGBB] --preview SKIN.png OUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    picgen::Theme theme{picgen::hex("#3ACB1C"), picgen::hex("#FBF7F7")};
    std::vector<std::string> args;
    bool preview = false;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if ((a == "--accent" || a == "--title") && i + 1 < argc) {
                (a == "--accent" ? theme.accent : theme.title) = picgen::hex(argv[++i]);
            } else if (a == "--preview") {
                preview = true;
            } else {
                args.push_back(a);
            }
        }
        if (args.size() != 2) {
            return usage();
        }
        const std::string& out = args[1];
        picgen::Canvas canvas(1, 1);
        int quality = 90;
        if (preview) {
            canvas = picgen::skin_preview(picgen::load_png(platform::PathFromUtf8(args[0])), theme,
                                          512, 1024);
        } else {
            std::ifstream in(platform::PathFromUtf8(args[0]));
            if (!in) {
                std::cerr << "picgen: cannot read " << args[0] << "\n";
                return 1;
            }
            auto recipe = nlohmann::json::parse(in);
            quality = recipe.value("quality", 90);
            canvas = picgen::make_picture(recipe, theme);
        }
        if (is_jpeg(out)) {
            picgen::save_jpeg(canvas, platform::PathFromUtf8(out), quality);
        } else {
            picgen::save_png(canvas, platform::PathFromUtf8(out));
        }
    } catch (const std::exception& e) {
        std::cerr << "picgen: " << (args.empty() ? std::string() : args[0] + ": ") << e.what()
                  << "\n";
        return 1;
    }
    return 0;
}
