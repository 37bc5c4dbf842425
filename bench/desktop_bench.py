#!/usr/bin/env python3
"""Desktop host benchmarks, each against bench/desktop_minimal (an SDL2 program
that opens a window of the same size with the same renderer and presents one
frame), measured in the same run:

  start-up   from launch to the first presented frame, as each program reports
             it against the launcher's clock (CATALOGUE_LAUNCHED_NS; the app
             exits right after it with --exit-after-first-frame), median of N
  memory     peak resident set of those runs
  idle CPU   CPU time over 10 seconds on a static screen after a warm-up, and
             the frames drawn meanwhile (the app prints each with --stats)

Run under a display (xvfb-run -a python3 bench/desktop_bench.py BUILD_DIR), or
with --headless for SDL's dummy driver. Limits: start-up <= 1.5x the minimal
program, peak memory <= minimal + 48 MiB, idle CPU < 2% of one core with no
frame drawn. Exits 1 when a limit is missed.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time


def run_once(cmd, env):
    """Launch to first present (as the program reports it) and peak memory."""
    env = dict(env, CATALOGUE_LAUNCHED_NS=str(time.monotonic_ns()))
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{cmd[0]} failed with status {status}: {err}")
    m = re.search(r"first frame presented ([0-9.]+) ms after launch", err)
    if not m:
        sys.exit(f"{cmd[0]} did not report its first frame: {err}")
    return float(m.group(1)) / 1000, usage.ru_maxrss * 1024  # ru_maxrss is in KiB


def startup(cmd, env, runs):
    times, peaks = [], []
    for _ in range(runs):
        t, m = run_once(cmd, env)
        times.append(t)
        peaks.append(m)
    return statistics.median(times), max(peaks)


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build/default")
    ap.add_argument("--runs", type=int, default=7)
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

    # Warm the file cache so neither side pays for the first read.
    run_once(minimal, env)
    run_once(app + ["--exit-after-first-frame"], env)
    m_time, m_peak = startup(minimal, env, args.runs)
    a_time, a_peak = startup(app + ["--exit-after-first-frame"], env, args.runs)
    m_cpu, _, _ = idle(minimal + ["--idle", str(int(args.warmup + args.window + 5))], env,
                       args.warmup, args.window)
    a_cpu, a_drawn, a_total = idle(app + ["--stats"], env, args.warmup, args.window)

    mib = 1024 * 1024
    print(f"driver: {'dummy (headless)' if args.headless else 'window on ' + env.get('DISPLAY', '?')}")
    print(f"start-up to first frame: minimal {m_time * 1000:.1f} ms, app {a_time * 1000:.1f} ms, "
          f"ratio {a_time / m_time:.2f} (limit 1.50)")
    print(f"peak memory: minimal {m_peak / mib:.1f} MiB, app {a_peak / mib:.1f} MiB, "
          f"difference {(a_peak - m_peak) / mib:.1f} MiB (limit 48)")
    print(f"idle CPU over {args.window:.0f} s after {args.warmup:.0f} s: minimal "
          f"{m_cpu * 100:.2f}%, app {a_cpu * 100:.2f}% of one core (limit 2%), "
          f"app frames drawn in the window {a_drawn} ({a_total} in all)")
    ok = (a_time <= 1.5 * m_time and a_peak <= m_peak + 48 * mib and a_cpu < 0.02
          and a_drawn == 0)
    print("within limits" if ok else "LIMIT MISSED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
