#!/usr/bin/env python3
"""Plants plausible one-line faults, one at a time, and says which the tests catch.

Each entry of MUTANTS replaces one exact piece of one file. The run copies the
tree's tracked files into a scratch folder (build/mutants/tree by default,
kept between runs so that rebuilds are incremental), builds it once, then for
each fault: plants it there, rebuilds, runs the tests that cover its file
(TESTS, by path), puts the file back, and prints caught or missed. The
working tree itself is never written to; the scratch copy is made whole again
after each fault, on Ctrl-C, and at the start of every run.

  scripts/mutants.py                 # every fault
  scripts/mutants.py --only ID ...   # some of them
  scripts/mutants.py --smoke         # the few marked for a quick run
  scripts/mutants.py --list          # the table, planting nothing
  scripts/mutants.py --check         # each entry's piece is found exactly once

A fault counts as caught when a test fails or runs past its time limit; an
entry whose planted tree does not build is reported as such (fix the entry).
Exits 1 when a fault is missed or an entry is broken.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@dataclass
class Mutant:
    id: str
    file: str
    old: str
    new: str
    what: str
    smoke: bool = False
    tests: list = field(default_factory=list)  # instead of TESTS' choice


M = Mutant
MUTANTS = [
    # The engine core and the boundary.
    M("wait-same-frame", "src/platform/sequence.h",
      "return frame > startFrame_ && Over(nowNanos);",
      "return frame >= startFrame_ && Over(nowNanos);",
      "a wait tested in the frame that began it", smoke=True),
    M("wait-tolerance-dropped", "src/platform/sequence.h",
      "return now - startNanos_ + kWaitTolerance >= nanos_;",
      "return now - startNanos_ >= nanos_;",
      "timed waits compared without their tolerance"),
    M("load-last-request-wins", "src/engine/engine.cpp",
      "    if (!pendingLoad_) {\n        pendingLoad_ = PendingLoad{number, std::move(*path)};",
      "    {\n        pendingLoad_ = PendingLoad{number, std::move(*path)};",
      "the last scene request of a frame wins instead of the first"),
    M("quit-loses-to-load", "src/engine/engine.cpp",
      "        pendingLoad_.reset();\n        Shutdown();",
      "        CarryOutLoad();\n        Shutdown();",
      "a load asked in the quitting frame still carried out"),
    M("back-key-kept", "src/engine/engine.cpp",
      "    backKeyDown_ = false;\n", "",
      "the back key stays down after its frame"),
    M("updates-of-hidden", "src/engine/engine.cpp",
      "        if (s->node->activeInHierarchy()) {\n            Guarded(*this, s->type->name, \"Update\"",
      "        if (true) {\n            Guarded(*this, s->type->name, \"Update\"",
      "per-frame hooks of a script hidden earlier in the same phase"),
    M("drag-before-start", "src/engine/engine.cpp",
      "if (s->node != n || !s->started) {",
      "if (s->node != n) {",
      "drags delivered to scripts that have not started"),
    M("sequence-started-in-pass-dropped", "src/engine/sequence_runner.cpp",
      "        if (!e.state_->sequence.done()) {\n            Insert(std::move(e));\n        }",
      "        static_cast<void>(e);",
      "a sequence started during a pass is dropped", smoke=True),
    M("sequence-order-reversed", "src/engine/sequence_runner.cpp",
      "[](std::size_t order, const Entry& e) { return order < e.order_; });",
      "[](std::size_t order, const Entry& e) { return order > e.order_; });",
      "sequences of earlier scripts put after later ones"),
    M("changes-listed-off-by-one", "src/engine/scene.cpp",
      "if (changed_.nodes.size() >= kListedChanges) {",
      "if (changed_.nodes.size() > kListedChanges + 1) {",
      "the changed-node list grows past its limit"),
    # The app's scripts.
    M("fill-stops-early", "src/install/progress_fill.cpp",
      "} while (fraction < 1.0F);", "} while (fraction < 0.99F);",
      "the install fill ends a step early"),
    M("fill-starts-at-zero", "src/install/progress_fill.cpp",
      "float fraction = 0.01F;", "float fraction = 0.0F;",
      "the install fill starts from nothing"),
    M("percent-rounded-down", "src/install/progress_fill.cpp",
      "std::to_string(std::lround(percent))",
      "std::to_string(static_cast<long>(percent))",
      "the percentage cut instead of rounded"),
    M("stars-off-by-one", "src/rating/stars.cpp",
      "        if (i < count) {\n            lit.SetActive(true);",
      "        if (i <= count) {\n            lit.SetActive(true);",
      "one star too many lit", smoke=True),
    M("stars-exact-ignored", "src/rating/stars.cpp",
      "        } else if (exact) {\n            lit.SetActive(false);",
      "        } else if (!exact) {\n            lit.SetActive(false);",
      "the second row's unlit stars kept and the first row's put out"),
    M("market-keeps-close", "src/rating/stars.cpp",
      "void StarRow::OfferMarket() const {\n    close.SetActive(false);",
      "void StarRow::OfferMarket() const {\n    close.SetActive(true);",
      "the close button stays beside the market one"),
    M("splash-wait-short", "src/startup/splash.cpp",
      "    co_await platform::WaitSeconds(5);\n    SceneNumber = 1;",
      "    co_await platform::WaitSeconds(4);\n    SceneNumber = 1;",
      "the first splash screen shown a second short"),
    M("splash-wrong-scene", "src/startup/splash.cpp",
      "    engine().LoadScene(2);", "    engine().LoadScene(1);",
      "the second splash screen loads the wrong scene"),
    M("reward-always-skin-one", "src/menu/main_menu_ads.cpp",
      "std::shared_ptr<SaveOutcome> outcome = StartSave(2);",
      "std::shared_ptr<SaveOutcome> outcome = StartSave(1);",
      "the reward after an add-on saves skin 1"),
    M("reward-flag-kept", "src/menu/main_menu_ads.cpp",
      "        isDown = false;\n        Back(s6);",
      "        Back(s6);",
      "the add-on's reward flag stays set"),
    M("retry-interstitial-dropped", "src/menu/main_menu_ads.cpp",
      "    co_await platform::WaitSeconds(kRetrySeconds);\n    services().ads().cache(AdType::Interstitial);",
      "    co_await platform::WaitSeconds(kRetrySeconds);",
      "a failed interstitial is never asked for again"),
    M("toast-stays", "src/skins/save_skin.cpp",
      "    co_await platform::WaitSeconds(2);\n    toast.SetActive(false);",
      "    co_await platform::WaitSeconds(2);",
      "the saved-skin toast never goes"),
    M("gallery-denied-saves", "src/skins/save_skin.cpp",
      "if (access == platform::GalleryAccess::Granted) {",
      "if (access != platform::GalleryAccess::Granted) {",
      "the skin saved only when the gallery refuses"),
    M("config-picture-wrong-mod", "src/config/pictures.cpp",
      "        case 2: SetAll({&b1024}, true); break;",
      "        case 2: SetAll({&c1024}, true); break;",
      "the second add-on shows the third's 1024 picture"),
    M("analytics-timed-not-ended", "src/analytics/analytics_start.cpp",
      "    service.endTimedEvent(kTimedEvent);\n", "",
      "the timed start event is never ended"),
    # The sim host.
    M("sim-advance-one-frame-short", "src/host/sim/sim_host.cpp",
      "while (!engine_->stopped() && engine_->timeNanos() + 1000 < target) {",
      "while (!engine_->stopped() && engine_->timeNanos() + 16666667 < target) {",
      "an advance stops a frame short"),
    M("sim-advance-limit-open", "src/host/sim/sim_host.cpp",
      "    if (!(seconds >= 0 && seconds <= kMaxAdvanceSeconds)) {\n        throw std::out_of_range(",
      "    if (!(seconds >= 0)) {\n        throw std::out_of_range(",
      "an advance past its limit accepted"),
    # The hosts' shared parts.
    M("write-no-fsync", "src/host/common/posix/atomic_write.cpp",
      "if (Injected(fault, WriteStep::Sync) || ::fsync(temp.fd) != 0) {",
      "if (Injected(fault, WriteStep::Sync)) {",
      "the atomic write renames data it never synced", smoke=True),
    M("write-no-folder-sync", "src/host/common/posix/atomic_write.cpp",
      "if (Injected(fault, WriteStep::SyncFolder) || dir < 0 || ::fsync(dir) != 0) {",
      "if (Injected(fault, WriteStep::SyncFolder) || dir < 0) {",
      "the folder not synced after the rename"),
    M("folders-no-parent-sync", "src/host/common/posix/atomic_write.cpp",
      "if (Injected(fault, WriteStep::SyncParent) || dir < 0 || ::fsync(dir) != 0) {",
      "if (Injected(fault, WriteStep::SyncParent) || dir < 0) {",
      "a new folder's entry not synced in its parent"),
    M("sweep-live-writer", "src/host/common/posix/atomic_write.cpp",
      "if (writer == 0 || writer == ::getpid() || ProcessAlive(writer)) {",
      "if (writer == 0 || writer == ::getpid()) {",
      "a live writer's temporary swept"),
    M("hit-right-edge", "src/host/common/layout.cpp",
      "p.x >= cx - w / 2 && p.x <= cx + w / 2",
      "p.x >= cx - w / 2 && p.x < cx + w / 2",
      "a hit box's right edge no longer inside", smoke=True),
    M("hit-top-edge", "src/host/common/layout.cpp",
      "p.y >= cy - h / 2 && p.y <= cy + h / 2",
      "p.y >= cy - h / 2 && p.y < cy + h / 2",
      "a hit box's top edge no longer inside"),
    M("hit-labels-catch", "src/host/common/layout.cpp",
      "return n.button || n.image.has_value() || n.rawImage.has_value();",
      "return n.button || n.image.has_value() || n.rawImage.has_value() || n.label.has_value();",
      "labels catch presses"),
    M("layout-scale-max", "src/host/common/layout.cpp",
      "    scale_ = std::min(static_cast<float>(width_) / kLayoutWidth,",
      "    scale_ = std::max(static_cast<float>(width_) / kLayoutWidth,",
      "the layout scaled to fill instead of to fit"),
    M("child-box-ignores-parent", "src/host/common/layout.cpp",
      "return Box{parent.cx + node.rect->position.x, parent.cy + node.rect->position.y,",
      "return Box{node.rect->position.x, parent.cy + node.rect->position.y,",
      "a child placed without its parent's x"),
    # The stand-ins.
    M("banner-retry-inverted", "src/host/standins/house_ads.cpp",
      "                answers_.Add(now() + Seconds(kBannerRetrySeconds), [this] {\n"
      "                    if (BannerWanted()) {",
      "                answers_.Add(now() + Seconds(kBannerRetrySeconds), [this] {\n"
      "                    if (!BannerWanted()) {",
      "a stand-in banner retry whose condition is inverted", smoke=True),
    M("banner-retry-soon", "src/host/standins/house_ads.cpp",
      "constexpr double kBannerRetrySeconds = 10.0;",
      "constexpr double kBannerRetrySeconds = 1.0;",
      "the banner retried every second"),
    M("ad-load-instant", "src/host/standins/house_ads.cpp",
      "    answers_.Add(now() + Seconds(settings_.loadSeconds), [this, &slot, video, found] {",
      "    answers_.Add(now(), [this, &slot, video, found] {",
      "full-screen ads load at once whatever the settings say"),
    M("ad-show-failure-ignored", "src/host/standins/house_ads.cpp",
      "    const bool ready = interstitial_.state == State::Ready;\n"
      "    if (!ready || chance_.Roll(settings_.adShowFailure)) {\n",
      "    const bool ready = interstitial_.state == State::Ready;\n    if (!ready) {\n",
      "an interstitial never fails to show"),
    M("settings-fraction-range", "src/host/standins/settings.cpp",
      "if (!(v >= 0.0 && v <= 1.0)) {", "if (!(v >= 0.0 && v <= 10.0)) {",
      "a chance above 1 accepted"),
    M("confirmation-ends-late", "src/host/desktop/notices.cpp",
      "if (!confirmation_.empty() && now >= confirmUntil_) {",
      "if (!confirmation_.empty() && now > confirmUntil_ + 1000000000) {",
      "the link-copied line stays a second longer"),
    # The desktop host.
    M("notice-default-focus", "src/host/desktop/notices.h",
      "return showing() ? std::optional<std::size_t>(0) : std::nullopt;",
      "return showing() ? std::optional<std::size_t>(1) : std::nullopt;",
      "a notice opens with its second button focused"),
    M("focus-default-overrides", "src/host/desktop/key_router.cpp",
      "if (targets.empty() || focus.Current(targets)) {",
      "if (targets.empty()) {",
      "the default focus taken back from where the user moved it"),
    M("focus-rtl-ignored", "src/host/desktop/focus.cpp",
      "return rightToLeft ? a.box.cx > b.box.cx : a.box.cx < b.box.cx;",
      "return rightToLeft ? a.box.cx < b.box.cx : a.box.cx < b.box.cx;",
      "Tab goes left to right on mirrored pages"),
    M("focus-wrap-off-by-one", "src/host/desktop/focus.cpp",
      "i = ((at - targets.begin()) + (forward ? 1 : n - 1)) % n;",
      "i = ((at - targets.begin()) + (forward ? 1 : n - 2)) % n;",
      "Shift+Tab skips a target"),
    M("drag-threshold-scaled", "src/host/desktop/window_input.cpp",
      "constexpr float kDragThreshold = 12.0F;", "constexpr float kDragThreshold = 24.0F;",
      "a press needs twice the distance to become a drag"),
    M("drag-y-not-turned", "src/host/desktop/window_input.cpp",
      "x - p.lastX, p.lastY - y, !p.dragging}",
      "x - p.lastX, y - p.lastY, !p.dragging}",
      "drags go down the screen when the pointer goes up"),
    M("click-other-button", "src/host/desktop/window_input.cpp",
      "if (b != nullptr && b->id() == p.button) {",
      "if (b != nullptr) {",
      "a press let go on another button taps it"),
    M("key-repeat-taken", "src/host/desktop/window_input.cpp",
      "            if (e.key.repeat != 0) {\n                break;\n            }\n",
      "",
      "a held key repeats its press"),
    M("back-to-covered-scene", "src/host/desktop/key_router.cpp",
      "        if ((*it)->Back(clock_())) {\n            return;\n        }",
      "        if ((*it)->Back(clock_())) {\n            break;\n        }",
      "the back key reaches the scene under an overlay that took it"),
    M("wake-no-sooner-than-frame", "src/host/desktop/frame_schedule.cpp",
      "const std::int64_t at = std::max(*wake, in.lastFrame + in.frameInterval);",
      "const std::int64_t at = *wake;",
      "frames closer than a frame interval"),
    M("caption-measured-small", "src/host/desktop/caption.cpp",
      "std::lround(size * scale)", "std::lround(size * 0.9F * scale)",
      "captions laid out at 90 % of their size", smoke=True),
    M("caption-drawn-small", "src/host/desktop/canvas.cpp",
      "LayOutCaption(size, wrap, px.w, transform_.scale());",
      "LayOutCaption(size * 0.9F, wrap, px.w, transform_.scale());",
      "the window draws captions at 90 % of the size they are measured at"),
    M("caption-room-doubled", "src/host/desktop/caption.cpp",
      "out.boxHeight + static_cast<float>(layout.pixelSize)",
      "out.boxHeight + 2.0F * static_cast<float>(layout.pixelSize)",
      "wrapped captions allowed two lines' leading past their box"),
    # The content rules.
    M("picture-size-zero-accepted", "src/contentrules/picture_limits.cpp",
      "if (w == 0 || h == 0 || w > 0x7FFFFFFFU || h > 0x7FFFFFFFU) {",
      "if (w > 0x7FFFFFFFU || h > 0x7FFFFFFFU) {",
      "a picture of no width or height accepted"),
    M("png-header-short-by-one", "src/contentrules/picture_limits.cpp",
      "if (b.size() < 8 + 8 + 13) {", "if (b.size() < 8 + 8 + 12) {",
      "a PNG one byte short of its header read"),
    # The app.
    M("content-check-empty-translation", "src/app/content_check.cpp",
      "if (!label.others[i] || label.others[i]->empty()) {",
      "if (!label.others[i]) {",
      "the content check takes an empty translation of a caption", smoke=True),
    M("content-check-language-skipped", "src/app/content_check.cpp",
      "for (std::size_t i = 0; i < engine::kLabelLanguages.size(); ++i) {",
      "for (std::size_t i = 0; i + 1 < engine::kLabelLanguages.size(); ++i) {",
      "the content check skips the last language (Arabic)"),
]

# The tests that cover a file, by the longest matching path prefix: test
# binaries of build/default/tests by name, or "ctest:REGEX" for CTest entries.
TESTS = {
    "src/platform/": ["engine_tests", "sim_tests"],
    "src/engine/": ["engine_tests", "sim_tests"],
    "src/install/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/rating/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/startup/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/menu/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/skins/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/config/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/analytics/": ["sim_tests", "ctest:^(scenario|content)\\."],
    "src/host/common/": ["host_common_tests", "sim_tests", "desktop_tests"],
    "src/host/sim/": ["sim_tests", "ctest:^scenario\\."],
    "src/host/standins/": ["desktop_tests", "ctest:^desktop\\."],
    "src/host/desktop/": ["desktop_tests", "ctest:^(desktop|storyboard)\\."],
    "src/app/desktop/": ["desktop_tests", "ctest:^(content|desktop)\\."],
    "src/app/": ["sim_tests", "ctest:^(app|content|scenario)\\."],
    "src/contentrules/": ["contentrules_tests", "content_tests", "ctest:^(content|packcheck)\\."],
    "tools/": ["content_tests", "ctest:^(content|packcheck)\\."],
}

TEST_TIMEOUT = 600  # seconds for one command; past it the fault counts as caught (a hang)


def tests_for(m):
    if m.tests:
        return m.tests
    best = max((p for p in TESTS if m.file.startswith(p)), key=len, default=None)
    if best is None:
        raise SystemExit(f"mutants: no tests listed for {m.file} (add it to TESTS)")
    return TESTS[best]


def check_table(root):
    faults = []
    seen = set()
    for m in MUTANTS:
        if m.id in seen:
            faults.append(f"{m.id}: the id is used twice")
        seen.add(m.id)
        path = os.path.join(root, m.file)
        if not os.path.exists(path):
            faults.append(f"{m.id}: no file {m.file}")
            continue
        with open(path, encoding="utf-8") as f:
            n = f.read().count(m.old)
        if n != 1:
            faults.append(f"{m.id}: its piece is found {n} times in {m.file}")
        tests_for(m)
    return faults


def tracked_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                          "--exclude-standard"], check=True,
                         capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def sync(root, tree):
    """Makes the scratch tree's files those of the working tree, touching only those that differ."""
    files = tracked_files(root)
    # Files gone from the tree go from the copy too (its build folder stays).
    wanted = set(files)
    for folder, dirs, names in os.walk(tree):
        rel_folder = os.path.relpath(folder, tree)
        if rel_folder == ".":
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
        for name in names:
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if rel not in wanted:
                os.remove(os.path.join(folder, name))
    for rel in files:
        src = os.path.join(root, rel)
        dst = os.path.join(tree, rel)
        if not os.path.isfile(src) or os.path.islink(src):
            if os.path.islink(src) and not os.path.lexists(dst):
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                os.symlink(os.readlink(src), dst)
            continue
        with open(src, "rb") as f:
            data = f.read()
        try:
            with open(dst, "rb") as f:
                same = f.read() == data
        except FileNotFoundError:
            same = False
        if not same:
            # A fresh time, not the source's: an object built from the old
            # copy after the source changed must still count as out of date.
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
            shutil.copymode(src, dst)


def run(cmd, cwd, timeout, log):
    """(passed, timed out); the output goes to `log`. The whole process group ends on a timeout."""
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        p = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                             start_new_session=True)
        try:
            return p.wait(timeout=timeout) == 0, False
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return False, True
        except BaseException:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            raise


def run_tests(m, build, jobs, log):
    """'caught' or 'missed', and the command that caught it."""
    for t in tests_for(m):
        if t.startswith("ctest:"):
            cmd = ["ctest", "--test-dir", build, "-j", str(jobs), "-R", t[len("ctest:"):],
                   "--timeout", "300"]
        else:
            cmd = [os.path.join(build, "tests", t), "--gtest_brief=1"]
        passed, timed_out = run(cmd, build, TEST_TIMEOUT, log)
        if not passed:
            return "caught", t + (" (timed out)" if timed_out else "")
    return "missed", ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--only", nargs="+", metavar="ID")
    ap.add_argument("--smoke", action="store_true", help="only the entries marked for a quick run")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--scratch", default=os.path.join(ROOT, "build", "mutants"))
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()

    faults = check_table(ROOT)
    if faults:
        print("\n".join(faults))
        return 1
    chosen = MUTANTS
    if args.only:
        unknown = set(args.only) - {m.id for m in MUTANTS}
        if unknown:
            print("mutants: no such entries: " + ", ".join(sorted(unknown)))
            return 2
        chosen = [m for m in MUTANTS if m.id in args.only]
    elif args.smoke:
        chosen = [m for m in MUTANTS if m.smoke]
    if args.check:
        print(f"mutants: {len(MUTANTS)} entries, each found once")
        return 0
    if args.list:
        for m in chosen:
            print(f"{m.id:34} {m.file:40} {m.what}")
        return 0

    tree = os.path.join(args.scratch, "tree")
    build = os.path.join(tree, "build", "default")
    log = os.path.join(args.scratch, "log.txt")
    os.makedirs(tree, exist_ok=True)
    open(log, "wb").close()
    sync(ROOT, tree)
    print(f"mutants: building the scratch copy in {tree} (output in {log})", flush=True)
    for cmd in (["cmake", "--preset", "default"],
                ["cmake", "--build", "--preset", "default", "-j", str(args.jobs)]):
        ok, _ = run(cmd, tree, 3600, log)
        if not ok:
            print("mutants: the unplanted tree does not build; see the log")
            return 1

    results = []
    start = time.monotonic()
    for i, m in enumerate(chosen, 1):
        path = os.path.join(tree, m.file)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        t0 = time.monotonic()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m.old, m.new, 1))
            built, _ = run(["cmake", "--build", build, "-j", str(args.jobs)], tree, 3600, log)
            if built:
                outcome, by = run_tests(m, build, args.jobs, log)
            else:
                outcome, by = "does not build", ""
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        results.append((m, outcome, by))
        print(f"[{i}/{len(chosen)}] {outcome:14} {m.id:34} {by:24} "
              f"{time.monotonic() - t0:5.0f} s  {m.what}", flush=True)
    # Rebuilt with nothing planted, so the next run starts from a sound tree.
    run(["cmake", "--build", build, "-j", str(args.jobs)], tree, 3600, log)

    caught = [r for r in results if r[1] == "caught"]
    missed = [r for r in results if r[1] == "missed"]
    broken = [r for r in results if r[1] == "does not build"]
    print(f"\nmutants: {len(caught)} caught, {len(missed)} missed, {len(broken)} do not build, "
          f"of {len(results)} in {time.monotonic() - start:.0f} s")
    for m, _, _ in missed:
        print(f"  missed: {m.id} ({m.file}): {m.what}")
    for m, _, _ in broken:
        print(f"  does not build: {m.id} ({m.file})")
    return 0 if not missed and not broken else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        print("\nmutants: stopped; the scratch copy is restored", file=sys.stderr)
        sys.exit(130)
