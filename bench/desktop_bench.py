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
  idle CPU   CPU time over 10 seconds on a static screen after a warm-up, and
             the frames drawn meanwhile (the app prints each with --stats)

Run under a display (xvfb-run -a python3 bench/desktop_bench.py BUILD_DIR), or
with --headless for SDL's dummy driver. Limits: first present and whole process
each <= 1.5x the minimal program (ratio of the medians), peak memory <= the
drawing minimal + 16 MiB, idle CPU < 2% of one core with no frame drawn.
Exits 1 when a limit is missed.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

MAX_RATIO = 1.5
MAX_MEMORY_MIB = 16
MAX_IDLE_CPU = 0.02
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


def idle(cmd, env, warmup, window):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    t0 = time.monotonic()
    time.sleep(warmup)
    a = cpu_ticks(proc.pid)
    ta = time.monotonic()
    time.sleep(window)
    b = cpu_ticks(proc.pid)
    tb = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    _, err = proc.communicate(timeout=30)
    hz = os.sysconf("SC_CLK_TCK")
    cpu = (b - a) / hz / (tb - ta)
    # Frames the app drew inside the window, from its own clock (it starts
    # within a few milliseconds of the process).
    lo, hi = (ta - t0) * 1000, (tb - t0) * 1000
    drawn = [float(m) for m in re.findall(r"frame drawn at ([0-9.]+) ms", err or "")]
    inside = sum(1 for d in drawn if lo <= d <= hi)
    return cpu, inside, len(drawn)


def column(runs, i):
    return [r[i] for r in runs]


def spread(values, scale=1000):
    """median [min-max], in ms by default"""
    return (f"{statistics.median(values) * scale:6.1f} "
            f"[{min(values) * scale:.1f}-{max(values) * scale:.1f}]")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build/default")
    ap.add_argument("--runs", type=int, default=7, help="rounds of the start-up runs")
    ap.add_argument("--warmup", type=float, default=35.0,
                    help="seconds before the idle window (the menu is up after ~26 s)")
    ap.add_argument("--window", type=float, default=10.0)
    ap.add_argument("--headless", action="store_true", help="SDL's dummy video driver")
    ap.add_argument("--content", help="content folder for the app (default: the shipped one)")
    args = ap.parse_args()

    env = dict(os.environ)
    if args.headless:
        env["SDL_VIDEODRIVER"] = "dummy"
    elif "DISPLAY" not in env and "WAYLAND_DISPLAY" not in env:
        sys.exit("no display: run under xvfb-run -a, or pass --headless")
    app = [os.path.join(args.build, "catalogue"), "--window", "450x800"]
    if args.content:
        app += ["--content", args.content]
    minimal = [os.path.join(args.build, "bench", "desktop_minimal")]
    programs = {
        "minimal": minimal,
        "minimal --draw": minimal + ["--draw"],
        "app": app + ["--exit-after-first-frame"],
    }

    # Warm the file cache so no side pays for the first read.
    for cmd in programs.values():
        run_once(cmd, env)
    runs = startup(programs, env, args.runs)
    m_cpu, _, _ = idle(minimal + ["--idle", str(int(args.warmup + args.window + 5))], env,
                       args.warmup, args.window)
    a_cpu, a_drawn, a_total = idle(app + ["--stats"], env, args.warmup, args.window)

    print(f"driver: {'dummy (headless)' if args.headless else 'window on ' + env.get('DISPLAY', '?')}")
    print(f"start-up, {args.runs} rounds of the three in turn, median [min-max]:")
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
    print(f"idle CPU over {args.window:.0f} s after {args.warmup:.0f} s: minimal "
          f"{m_cpu * 100:.2f}%, app {a_cpu * 100:.2f}% of one core (limit "
          f"{MAX_IDLE_CPU * 100:.0f}%), app frames drawn in the window {a_drawn} "
          f"({a_total} in all)")
    ok = (present <= MAX_RATIO and whole <= MAX_RATIO and over_drawing <= MAX_MEMORY_MIB
          and a_cpu < MAX_IDLE_CPU and a_drawn == 0)
    print("within limits" if ok else "LIMIT MISSED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
