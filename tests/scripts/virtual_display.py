#!/usr/bin/env python3
"""Runs a command on a virtual X server of its own, and takes the server down
however the command ends.

  virtual_display.py [--screen WxHxD] -- COMMAND [ARG...]

The server (Xvfb, on the first free display, with a cookie of its own) is
watched by a small keeper outside the command's process tree: when this
script ends, even killed outright at a test's timeout, the keeper sees its
pipe close and stops the server, which then removes its lock and socket. So
no server is left holding a display for the next run. Exits with the
command's status.
"""
import argparse
import os
import secrets
import signal
import subprocess
import sys
import tempfile


def keep(server_cmd, watch_fd, display_w):
    """In the keeper: starts the server, passes its display on, stops it when `watch_fd` closes."""
    server = subprocess.Popen(server_cmd, pass_fds=(display_w,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(display_w)
    try:
        while os.read(watch_fd, 1):
            pass
    except OSError:
        pass
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def start_keeper(server_cmd):
    """The display number, and the pipe whose closing stops the server."""
    watch_r, watch_w = os.pipe()
    display_r, display_w = os.pipe()
    pid = os.fork()
    if pid == 0:
        # Out of the command's process group and tree: a test runner that
        # kills the tree at a timeout leaves the keeper to tidy up.
        try:
            os.setsid()
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            if os.fork() != 0:
                os._exit(0)
            os.close(watch_w)
            os.close(display_r)
            signal.signal(signal.SIGINT, signal.SIG_IGN)
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            keep(server_cmd + ["-displayfd", str(display_w)], watch_r, display_w)
        finally:
            os._exit(0)
    os.waitpid(pid, 0)
    os.close(watch_r)
    os.close(display_w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(display_r, 16)
        if not chunk:
            break
        number += chunk
    os.close(display_r)
    number = number.strip()
    if not number.isdigit():
        os.close(watch_w)
        sys.exit("virtual_display: the X server did not start (is Xvfb installed?)")
    return int(number), watch_w


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--screen", default="1280x1024x24")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        ap.error("no command given")

    with tempfile.TemporaryDirectory(prefix="virtual-display-") as tmp:
        auth = os.path.join(tmp, "Xauthority")
        cookie = secrets.token_hex(16)
        open(auth, "wb").close()
        # The server reads every cookie of its file whatever display it names;
        # the clients look for the display's own, added once it is known.
        subprocess.run(["xauth", "-q", "-f", auth, "add", ":0", ".", cookie], check=True)
        number, watch = start_keeper(["Xvfb", "-screen", "0", args.screen, "-nolisten", "tcp",
                                      "-auth", auth])
        subprocess.run(["xauth", "-q", "-f", auth, "add", f":{number}", ".", cookie], check=True)
        env = dict(os.environ, DISPLAY=f":{number}", XAUTHORITY=auth)
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        child = subprocess.Popen(command, env=env)
        try:
            code = child.wait()
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
            os.close(watch)
    return code if code >= 0 else 128 - code


if __name__ == "__main__":
    sys.exit(main())
