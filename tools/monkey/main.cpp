// The monkey: seeded random sessions over a content folder on the sim host
// with the desktop's stand-in services. Each event is a scenario line (a tap
// on a shown button, a press by caption or at a point, the back key, a drag,
// an advance, a language or screen change, an overlay's answer), so a
// session replays as a scenario. It fails on an error line that is not on
// the expected list below, on an event that hangs, or on a session that
// dies (the sanitizers' reports end a session so). Each session runs in a
// child process of its own: script classes keep process state in static
// fields, as on the phone, so a fresh session needs a fresh process.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_build_facts.h"
#include "app/desktop/shot_command.h"
#include "app/desktop/stand_ins.h"
#include "app/register_scripts.h"
#include "host/sim/scenario.h"
#include "host/sim/sim_host.h"
#include "host/standins/phrases.h"

namespace {

// Error-level lines the shipped content writes by design; each entry is a
// line's start. Anything else that reaches the error log fails the run.
constexpr const char* kExpectedErrors[] = {
    // Skins 5 and 6 are named only by their extension in the record: the
    // read of "$packaged/.png" fails, as it does on the phone. The skin
    // script logs it at debug level today; listed so a move to error level
    // stays a known failure rather than a new one.
    "Cannot open .png",
};

struct Options {
    std::uint64_t seed = 1;
    long events = 5000;
    std::filesystem::path content = CATALOGUE_MONKEY_CONTENT;
    std::filesystem::path packaged = CATALOGUE_MONKEY_BUILD "/packaged";
    std::filesystem::path record;  // where each session's lines go, as scenarios
    int hangSeconds = 60;
    bool verbose = false;
};

bool Expected(const std::string& line) {
    for (const char* start : kExpectedErrors) {
        if (line.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class Monkey {
public:
    explicit Monkey(const Options& o) : o_(o) {
        RegisterScripts(registry_);
        if (!o_.record.empty()) {
            record_.open(o_.record, std::ios::app);
        }
    }

    // Runs one session of `length` events in this process, drawing from `seed`;
    // writes its tallies to `report` as lines "WORD KEY COUNT".
    int RunSession(std::uint64_t seed, long length, long firstEvent, long number, FILE* report) {
        random_.seed(seed);
        event_ = firstEvent;
        sessions_ = number;
        std::atomic<std::int64_t> beat{Now()};
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            while (!wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) {
                if (Now() - beat.load() > o_.hangSeconds * 1000LL) {
                    std::fprintf(stderr, "monkey: hang: event %ld (%s) ran for over %d s\n", event_,
                                 current_.c_str(), o_.hangSeconds);
                    std::fflush(stderr);
                    std::_Exit(3);
                }
            }
        });
        StartSession();
        long ran = 0;
        while (ran < length && !session_->host.engine().stopped()) {
            Execute(NextEvent());
            ++event_;
            ++ran;
            beat.store(Now());
        }
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_one();
        watchdog.join();
        session_.reset();
        std::fprintf(report, "events - %ld\n", ran);
        std::fprintf(report, "unexpected - %ld\n", unexpected_);
        for (const auto& [word, n] : kinds_) {
            std::fprintf(report, "kind %s %ld\n", word.c_str(), n);
        }
        for (const auto& [word, n] : misses_) {
            std::fprintf(report, "miss %s %ld\n", word.c_str(), n);
        }
        for (const auto& [scene, n] : scenes_) {
            std::fprintf(report, "scene %d %ld\n", scene, n);
        }
        for (const auto& [line, n] : expected_) {
            std::fprintf(report, "expected %ld %s\n", n, line.c_str());
        }
        std::fflush(report);
        return unexpected_ == 0 ? 0 : 1;
    }

private:
    struct Session {
        Session(const platform::ScriptRegistry& registry, sim::SimOptions options)
            : host(registry, std::move(options),
                   [](sim::SimHost& h) { app::InstallStandIns(h, standins::ServiceSettings{}); }),
              runner(host, out) {
            app::AddShotCommands(runner, {}, CATALOGUE_MONKEY_BUILD);
        }
        sim::SimHost host;
        std::ostringstream out;
        sim::ScenarioRunner runner;
        std::size_t logSeen = 0;
        std::vector<std::string> lines;
    };

    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    double Uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random_);
    }
    template <class T>
    const T& PickOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
    }

    void StartSession() {
        sim::SimOptions so;
        so.content = o_.content;
        so.packaged = o_.packaged;
        so.build = AppBuildFacts();
        session_ = std::make_unique<Session>(registry_, so);
        // Random answers of the ad and consent services, from the session's seed.
        const char* zones[] = {"none", "gdpr", "ccpa"};
        std::ostringstream services;
        services << "services seed " << random_() % 1000000 << " consentZone " << zones[Pick(3)]
                 << " consentFailure " << Pick(3) * 0.25 << " adFill " << Pick(5) * 0.25
                 << " adShowFailure " << Pick(3) * 0.25 << " loadSeconds " << 0.5 + Pick(4) * 0.5
                 << " interstitialCloseAfter " << 1 + Pick(4) << " videoSeconds " << 2 + Pick(10);
        if (record_.is_open()) {
            record_ << "\n# session " << sessions_ << "\n";
        }
        Execute(services.str());
        if (Pick(4) == 0) {
            Execute("set language " + PickOf(languages_));
        }
        Execute("scene 0");
    }

    std::vector<platform::Node*> Shown(bool buttonsOnly) {
        std::vector<platform::Node*> out;
        engine::Scene* scene = session_->host.engine().scene();
        if (scene == nullptr) {
            return out;
        }
        for (platform::Node* n : scene->NodesInOrder()) {
            if (n->id().empty() || !n->activeInHierarchy()) {
                continue;
            }
            const auto* b = scene->BindingsOf(*n);
            if (!buttonsOnly || (b != nullptr && !b->empty())) {
                out.push_back(n);
            }
        }
        return out;
    }

    // Captions a finger could aim at: the labels of shown buttons and of their
    // children, and the overlays' texts.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        engine::Scene* scene = session_->host.engine().scene();
        for (platform::Node* n : Shown(false)) {
            if (!n->label || n->label->text.empty()) {
                continue;
            }
            for (const platform::Node* p = n; p != nullptr; p = p->parent()) {
                const auto* b = scene->BindingsOf(*p);
                if (b != nullptr && !b->empty()) {
                    out.push_back(n->label->text);
                    break;
                }
            }
        }
        // The overlays' captions (consent form, ads, share sheet) come first.
        session_->out.str("");
        if (session_->runner.RunText("print overlay", "monkey", o_.content.string()) == 0) {
            std::string all = session_->out.str();
            if (!all.empty() && all.back() == '\n') {
                all.pop_back();
            }
            if (all != "(none)") {
                std::size_t start = 0;
                for (;;) {
                    const auto bar = all.find(" | ", start);
                    const std::string text = all.substr(start, bar - start);
                    for (int i = 0; i < 4; ++i) {
                        out.push_back(text);  // overlays take presses first: favour them
                    }
                    if (bar == std::string::npos) {
                        break;
                    }
                    start = bar + 3;
                }
            }
        }
        return out;
    }

    std::string NextEvent() {
        const int kind = Pick(100);
        if (kind < 30) {
            const auto buttons = Shown(true);
            if (!buttons.empty()) {
                return "tap " + PickOf(buttons)->id();
            }
        }
        if (kind < 55) {
            const auto captions = Captions();
            if (!captions.empty()) {
                return "press " + Quote(PickOf(captions));
            }
        }
        if (kind < 60) {
            std::ostringstream s;
            s << "press " << Pick(1081) - 540 << " " << Pick(1921) - 960;
            return s.str();
        }
        if (kind < 68) {
            return "key back";
        }
        if (kind < 74) {
            const auto nodes = Shown(false);
            if (!nodes.empty()) {
                std::ostringstream s;
                s << "drag " << PickOf(nodes)->id() << " " << Pick(401) - 200 << " "
                  << Pick(401) - 200 << " " << 1 + Pick(5);
                return s.str();
            }
        }
        if (kind < 76) {
            return "set language " + PickOf(languages_);
        }
        if (kind < 78) {
            const char* screens[] = {"360 640", "540 960", "1080 1920", "1920 1080", "600 1005"};
            return std::string("set screen ") + screens[Pick(5)];
        }
        if (kind < 80) {
            return "frames " + std::to_string(1 + Pick(3));
        }
        // Mostly short advances, sometimes long enough for a whole start-up or video.
        std::ostringstream s;
        s << "advance " << (Pick(6) == 0 ? Uniform(2, 20) : Uniform(0.02, 1.5));
        return s.str();
    }

    void Execute(const std::string& line) {
        current_ = line;
        session_->lines.push_back(line);
        const std::string word = line.substr(0, line.find(' '));
        ++kinds_[word];
        std::ostringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        session_->out.str("");
        const int status = session_->runner.RunText(line, "monkey", o_.content.string());
        std::cerr.rdbuf(old);
        // Refused lines go into the record as comments, so that it replays.
        if (record_.is_open()) {
            record_ << (status == 0 ? "" : "# refused: ") << line << '\n';
        }
        if (status != 0) {
            ++misses_[word];  // asked for what was not there, such as a caption being redrawn
            if (o_.verbose) {
                std::fprintf(stderr, "monkey: miss: %s: %s", line.c_str(), err.str().c_str());
            }
        }
        const auto& log = session_->host.engine().log();
        for (std::size_t i = session_->logSeen; i < log.size(); ++i) {
            if (!log[i].error) {
                continue;
            }
            if (Expected(log[i].text)) {
                ++expected_[log[i].text];
                continue;
            }
            ++unexpected_;
            if (unexpected_ <= 5) {
                std::fprintf(stderr,
                             "monkey: unexpected error line at event %ld (session %ld): %s\n"
                             "  after:\n",
                             event_, sessions_, log[i].text.c_str());
                const std::size_t n = session_->lines.size();
                for (std::size_t j = n > 30 ? n - 30 : 0; j < n; ++j) {
                    std::fprintf(stderr, "    %s\n", session_->lines[j].c_str());
                }
            }
        }
        session_->logSeen = log.size();
        if (const engine::Scene* scene = session_->host.engine().scene()) {
            ++scenes_[scene->number];
        }
    }

    Options o_;
    std::mt19937_64 random_;
    platform::ScriptRegistry registry_;
    std::unique_ptr<Session> session_;
    std::ofstream record_;
    const std::vector<std::string> languages_ = {"English", "Russian", "Spanish", "Portuguese",
                                                 "Arabic",  "German",  "Chinese", "Unknown"};
    long event_ = 0;
    long sessions_ = 0;
    long unexpected_ = 0;
    std::string current_;
    std::map<std::string, long> kinds_;
    std::map<std::string, long> misses_;
    std::map<std::string, long> expected_;
    std::map<int, long> scenes_;
};

// Forks one child per session and adds up what the children report.
int RunAll(const Options& o) {
    if (!o.record.empty()) {
        std::ofstream(o.record, std::ios::trunc) << "# monkey --seed " << o.seed << "\n";
    }
    std::mt19937_64 sessions(o.seed);
    std::map<std::string, long> kinds;
    std::map<std::string, long> misses;
    std::map<std::string, long> expected;
    std::map<int, long> scenes;
    long events = 0;
    long unexpected = 0;
    long number = 0;
    int failures = 0;
    while (events < o.events) {
        const std::uint64_t seed = sessions();
        const long length = std::min<long>(o.events - events, 100 + static_cast<long>(seed % 900));
        ++number;
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("monkey: pipe");
            return 2;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("monkey: fork");
            return 2;
        }
        if (child == 0) {
            ::close(fds[0]);
            FILE* report = ::fdopen(fds[1], "w");
            int status = 2;
            {
                Monkey monkey(o);
                status = monkey.RunSession(seed, length, events, number, report);
            }
            std::fclose(report);
            std::exit(status);  // at exit the leak checker looks at the session
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        char buf[4096];
        long ran = 0;
        while (std::fgets(buf, sizeof buf, in) != nullptr) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            std::istringstream fields(line);
            std::string what;
            std::string key;
            long n = 0;
            fields >> what;
            if (what == "expected") {
                fields >> n;
                std::string rest;
                std::getline(fields, rest);
                expected[rest.substr(rest.empty() ? 0 : 1)] += n;
                continue;
            }
            fields >> key >> n;
            if (what == "events") {
                ran = n;
            } else if (what == "unexpected") {
                unexpected += n;
            } else if (what == "kind") {
                kinds[key] += n;
            } else if (what == "miss") {
                misses[key] += n;
            } else if (what == "scene") {
                scenes[std::stoi(key)] += n;
            }
        }
        std::fclose(in);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            ++failures;
            std::fprintf(stderr, "monkey: session %ld (seed %llu) died: %s %d\n", number,
                         static_cast<unsigned long long>(seed),
                         WIFSIGNALED(status) ? "signal" : "exit status",
                         WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            ran = ran == 0 ? length : ran;
        }
        events += std::max<long>(ran, 1);
    }
    std::printf("monkey: seed %llu: %ld events in %ld sessions\n",
                static_cast<unsigned long long>(o.seed), events, number);
    for (const auto& [word, n] : kinds) {
        const auto miss = misses.find(word);
        std::printf("  %-8s %6ld (%ld refused)\n", word.c_str(), n,
                    miss == misses.end() ? 0L : miss->second);
    }
    std::printf("  scenes (events spent in each):");
    for (const auto& [scene, n] : scenes) {
        std::printf(" %d:%ld", scene, n);
    }
    std::printf("\n");
    for (const auto& [line, n] : expected) {
        std::printf("  expected error line x%ld: %s\n", n, line.c_str());
    }
    std::printf("monkey: %ld unexpected error lines, %d sessions died\n", unexpected, failures);
    return unexpected == 0 && failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seed" && hasValue) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--events" && hasValue) {
            o.events = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--content" && hasValue) {
            o.content = argv[++i];
        } else if (a == "--packaged" && hasValue) {
            o.packaged = argv[++i];
        } else if (a == "--record" && hasValue) {
            o.record = argv[++i];
        } else if (a == "--hang-seconds" && hasValue) {
            o.hangSeconds = std::atoi(argv[++i]);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            std::fprintf(stderr,
                         "usage: monkey [--seed N] [--events N] [--content DIR] [--packaged DIR]\n"
                         "              [--record FILE] [--hang-seconds S] [--verbose]\n");
            return 2;
        }
    }
    // The stand-ins speak the content's phrases, as in the app.
    standins::Phrasebook book;
    if (auto err = standins::ReadPhrasesFile(o.content / standins::kPhrasesFile, book)) {
        std::fprintf(stderr, "monkey: %s\n", err->c_str());
        return 2;
    }
    standins::UsePhrasebook(std::move(book));
    return RunAll(o);
}
