#!/usr/bin/env python3
"""Desktop host benchmarks, each against bench/desktop_minimal (an SDL2 program
that opens a window of the same size with the same renderer and presents one
frame), measured in the same run:

  start-up   each round runs the minimal program, the minimal program with
             --draw (one blended rectangle before the present) and the app
             with --exit-after-first-frame, in an order that rotates every
             round so drift spreads over all three. Of every run: launch to
             the first presented frame, as the program reports it against the
             launcher's clock (CATALOGUE_LAUNCHED_NS); launch to exit of the
             whole process, as the launcher sees it; peak resident set.
             Medians of N rounds, and the ratios pair by pair (app and minimal
             of the same round).
  memory     peak resident set of those runs, the largest of each. Set against
             the drawing minimal: a clear needs no shader, but the first
             drawing call makes a software GL driver compile one, and that
             compiler's code and memory come with drawing anything at all.
  idle       on the static menu after a warm-up, over 60 seconds: CPU time
             (clock ticks of /proc/PID/stat), the main thread's wake-ups as
             the kernel counts them (voluntary context switches) and as the
             app counts them, and the frames it runs and draws (the app prints
             each with --stats)

  sweep      with --sweep, instead of the idle menu: the start screen while
             its bar sweeps (one small change 20 times a second, from about
             5 s to 25 s after launch), over --window seconds after --warmup
             (default 10 after 13). With --compare, the two apps side by side
             for --rounds rounds, which of them starts first alternating; each
             round's CPU share of one core and its ratio app / compared, and
             their range. --max-ratio R fails when a round's ratio is above R.

Run under a display (xvfb-run -a python3 bench/desktop_bench.py BUILD_DIR), or
with --headless for SDL's dummy driver (which polls its events, so the idle
limits cannot hold there). Limits: first present and whole process each <=
1.5x the minimal program (ratio of the medians), peak memory <= the drawing
minimal + 16 MiB; idle: at most 0.1% of one core, 2 wake-ups a second of
either count, no frame run or drawn. --idle-only skips the start-up rounds
(the test command runs it so, briefly). Exits 1 when a limit is missed.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAX_RATIO = 1.5
MAX_MEMORY_MIB = 16
MAX_IDLE_CPU = 0.001
MAX_IDLE_WAKEUPS = 2.0  # a second
MIB = 1024 * 1024


def run_once(cmd, env):
    """First present (as the program reports it), start to exit, peak memory."""
    launched = time.monotonic_ns()
    env = dict(env, CATALOGUE_LAUNCHED_NS=str(launched))
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    whole = (time.monotonic_ns() - launched) / 1e9
    if status != 0:
        sys.exit(f"{cmd[0]} failed with status {status}: {err}")
    m = re.search(r"first frame presented ([0-9.]+) ms after launch", err)
    if not m:
        sys.exit(f"{cmd[0]} did not report its first frame: {err}")
    return float(m.group(1)) / 1000, whole, usage.ru_maxrss * 1024  # ru_maxrss is in KiB


def startup(programs, env, rounds):
    """Runs of each program, the order rotating every round."""
    runs = {name: [] for name in programs}
    names = list(programs)
    for r in range(rounds):
        for k in range(len(names)):
            name = names[(r + k) % len(names)]
            runs[name].append(run_once(programs[name], env))
    return runs


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, after the name


def main_thread_switches(pid):
    """Voluntary context switches of the main thread: each is a sleep that
    something ended, whatever the program itself counts."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


class Idle:
    """What a program did over the window: CPU share of one core, wake-ups a
    second (the kernel's count), and, from the app's --stats lines, its own
    wake-ups, frames run and drawn inside the window and in all."""

    def __init__(self, cmd, env):
        self.out = open(os.devnull, "w")
        # The standard error goes to a file: a pipe nobody reads would fill.
        self.err = tempfile.TemporaryFile("w+")
        self.proc = subprocess.Popen(cmd, env=env, stdout=self.out, stderr=self.err, text=True)
        self.t0 = time.monotonic()

    def sample(self):
        return cpu_ticks(self.proc.pid), main_thread_switches(self.proc.pid), time.monotonic()

    def finish(self, a, b):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=30)
        self.err.seek(0)
        text = self.err.read()
        self.err.close()
        self.out.close()
        hz = os.sysconf("SC_CLK_TCK")
        self.seconds = b[2] - a[2]
        self.cpu = (b[0] - a[0]) / hz / self.seconds
        self.switches = (b[1] - a[1]) / self.seconds
        # From the app's own clock, which starts some milliseconds after the
        # process: the window's last second is left out of its counts, or the
        # wake-up for the SIGTERM after it could fall inside.
        lo, hi = (a[2] - self.t0) * 1000, (b[2] - self.t0) * 1000 - 1000
        self.lo, self.hi = lo, hi
        self.inside = []  # the app's lines inside the window, to tell why it woke

        def count(what):
            times = [float(m) for m in re.findall(what + r" at ([0-9.]+) ms", text)]
            self.inside += [(t, what) for t in times if lo <= t <= hi]
            return sum(1 for t in times if lo <= t <= hi), len(times)

        self.woke, _ = count("woke")
        self.woke_rate = self.woke / ((hi - lo) / 1000)
        self.run, self.run_all = count("frame run")
        self.drawn, self.drawn_all = count("frame drawn")

    def ok(self):
        return (self.cpu <= MAX_IDLE_CPU and self.switches <= MAX_IDLE_WAKEUPS
                and self.woke_rate <= MAX_IDLE_WAKEUPS and self.run == 0
                and self.drawn == 0)


def lo_hi(run):
    return f"{run.lo:.0f}-{run.hi:.0f} ms"


def idle(cmds, env, warmup, window):
    """Runs the programs side by side, so that they share one window of time."""
    runs = [Idle(cmd, env) for cmd in cmds]
    time.sleep(warmup)
    first = [r.sample() for r in runs]
    time.sleep(window)
    last = [r.sample() for r in runs]
    for r, a, b in zip(runs, first, last):
        r.finish(a, b)
    return runs


def column(runs, i):
    return [r[i] for r in runs]


def spread(values, scale=1000):
    """median [min-max], in ms by default"""
    return (f"{statistics.median(values) * scale:6.1f} "
            f"[{min(values) * scale:.1f}-{max(values) * scale:.1f}]")


def measure_startup(programs, env, rounds):
    """Prints the start-up table; true when within the limits."""
    # Warm the file cache so no side pays for the first read.
    for cmd in programs.values():
        run_once(cmd, env)
    runs = startup(programs, env, rounds)
    print(f"start-up, {rounds} rounds of the three in turn, median [min-max]:")
    print(f"  {'':16} {'first present ms':>24}   {'start to exit ms':>24}   peak memory MiB")
    for name, r in runs.items():
        print(f"  {name:16} {spread(column(r, 0)):>24}   {spread(column(r, 1)):>24}   "
              f"{max(column(r, 2)) / MIB:6.1f}")

    def ratios(i):
        a, m = column(runs["app"], i), column(runs["minimal"], i)
        pairs = [x / y for x, y in zip(a, m)]
        return statistics.median(a) / statistics.median(m), statistics.median(pairs)

    present, present_pairs = ratios(0)
    whole, whole_pairs = ratios(1)
    print(f"  app / minimal: first present {present:.2f} (limit {MAX_RATIO:.2f}; pair by pair "
          f"median {present_pairs:.2f}), start to exit {whole:.2f} (limit {MAX_RATIO:.2f}; pair "
          f"by pair median {whole_pairs:.2f})")
    peak = {name: max(column(r, 2)) for name, r in runs.items()}
    over_drawing = (peak["app"] - peak["minimal --draw"]) / MIB
    print(f"  peak memory: app {over_drawing:+.1f} MiB over minimal --draw (limit +{MAX_MEMORY_MIB}), "
          f"{(peak['app'] - peak['minimal']) / MIB:+.1f} MiB over minimal; drawing at all costs "
          f"the minimal {(peak['minimal --draw'] - peak['minimal']) / MIB:+.1f} MiB")
    return present <= MAX_RATIO and whole <= MAX_RATIO and over_drawing <= MAX_MEMORY_MIB


def measure_sweep(minimal, apps, env, args):
    """Prints the sweep's CPU, round by round; true when within --max-ratio."""
    names = list(apps)
    ratios = []
    print(f"sweep over {args.window:.0f} s after {args.warmup:.0f} s, side by side, "
          f"{args.rounds} rounds:")
    for r in range(args.rounds):
        order = names if r % 2 == 0 else names[::-1]
        with tempfile.TemporaryDirectory() as storage:
            cmds = [minimal + ["--idle", str(int(args.warmup + args.window + 5))]]
            cmds += [apps[n] + ["--storage", os.path.join(storage, n), "--stats"] for n in order]
            _, *measured = idle(cmds, env, args.warmup, args.window)
        got = dict(zip(order, measured))
        line = ", ".join(f"{n} CPU {got[n].cpu * 100:.2f}% (drawn "
                         f"{got[n].drawn / ((got[n].hi - got[n].lo) / 1000):.1f}/s)" for n in names)
        if "compared" in got:
            ratio = got["app"].cpu / got["compared"].cpu if got["compared"].cpu > 0 else float("inf")
            ratios.append(ratio)
            line += f"; app / compared {ratio:.3f}"
        print(f"  round {r + 1} (started {', then '.join(order)}): {line}")
    if not ratios:
        return True
    print(f"  app / compared: median {statistics.median(ratios):.3f}, range "
          f"{min(ratios):.3f}-{max(ratios):.3f}"
          + (f" (limit {args.max_ratio:.2f})" if args.max_ratio is not None else ""))
    return args.max_ratio is None or max(ratios) <= args.max_ratio


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build/default")
    ap.add_argument("--runs", type=int, default=7, help="rounds of the start-up runs")
    ap.add_argument("--warmup", type=float,
                    help="seconds before the measured window (default 35: the menu is up after "
                         "~26 s; with --sweep 13)")
    ap.add_argument("--window", type=float,
                    help="seconds of the measured window (default 60; with --sweep 10)")
    ap.add_argument("--idle-only", action="store_true", help="only the idle measurement")
    ap.add_argument("--headless", action="store_true", help="SDL's dummy video driver")
    ap.add_argument("--storage", help="the app's storage folder (default: a temporary one)")
    ap.add_argument("--compare", metavar="BUILD",
                    help="another build's app, idle beside this one (its limits are not checked)")
    ap.add_argument("--content", help="content folder for the app (default: the shipped one)")
    ap.add_argument("--sweep", action="store_true",
                    help="the start screen's sweep instead of the idle menu (implies --idle-only)")
    ap.add_argument("--rounds", type=int, default=1, help="rounds of the --sweep measurement")
    ap.add_argument("--max-ratio", type=float,
                    help="with --sweep and --compare: the most app / compared may be")
    args = ap.parse_args()
    if args.sweep:
        args.idle_only = True
    if args.warmup is None:
        args.warmup = 13.0 if args.sweep else 35.0
    if args.window is None:
        args.window = 10.0 if args.sweep else 60.0

    env = dict(os.environ)
    if args.headless:
        env["SDL_VIDEODRIVER"] = "dummy"
    elif "DISPLAY" not in env and "WAYLAND_DISPLAY" not in env:
        sys.exit("no display: run under xvfb-run -a, or pass --headless")
    app = [os.path.join(args.build, "catalogue"), "--window", "450x800"]
    if args.content:
        app += ["--content", args.content]
    if args.storage:
        app += ["--storage", args.storage]
    minimal = [os.path.join(args.build, "bench", "desktop_minimal")]
    programs = {
        "minimal": minimal,
        "minimal --draw": minimal + ["--draw"],
        "app": app + ["--exit-after-first-frame"],
    }

    driver = 'dummy (headless)' if args.headless else 'window on ' + env.get('DISPLAY', '?')
    print(f"driver: {driver}")
    ok = True
    if not args.idle_only:
        ok = measure_startup(programs, env, args.runs)
    apps = {"app": app}
    if args.compare:
        apps["compared"] = [os.path.join(args.compare, "catalogue")] + app[1:]
    if args.sweep:
        ok = measure_sweep(minimal, apps, env, args)
        print("within limits" if ok else "LIMIT MISSED")
        return 0 if ok else 1
    storage = tempfile.TemporaryDirectory() if not args.storage else None
    cmds = [minimal + ["--idle", str(int(args.warmup + args.window + 5))]]
    for name, cmd in apps.items():
        if storage:
            cmd = cmd + ["--storage", os.path.join(storage.name, name)]
        cmds.append(cmd + ["--stats"])
    m, *measured = idle(cmds, env, args.warmup, args.window)
    print(f"idle over {m.seconds:.0f} s after {args.warmup:.0f} s, side by side (limits: "
          f"{MAX_IDLE_CPU * 100:.1f}% of one core, {MAX_IDLE_WAKEUPS:.0f} wake-ups a second, "
          f"no frame):")
    print(f"  {'minimal':9} CPU {m.cpu * 100:.3f}%, main thread woke {m.switches:.2f}/s")
    for name, a in zip(apps, measured):
        print(f"  {name:9} CPU {a.cpu * 100:.3f}%, main thread woke {a.switches:.2f}/s, "
              f"the app counts {a.woke_rate:.2f}/s; frames run {a.run} ({a.run_all} in "
              f"all), drawn {a.drawn} ({a.drawn_all} in all)")
    if measured[0].inside:
        print(f"  app inside the window ({lo_hi(measured[0])}):",
              ", ".join(f"{what} at {t:.1f} ms" for t, what in sorted(measured[0].inside)[:20]))
    ok = ok and measured[0].ok()
    print("within limits" if ok else "LIMIT MISSED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
