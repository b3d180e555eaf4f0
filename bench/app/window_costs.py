#!/usr/bin/env python3
"""What the game costs in its real window, each figure against an empty SDL window measured in
the same run, under a private Xvfb display (640 x 1136, scale 1):

  window_costs.py BUILD_DIR [--runs N] [--compare OTHER_BUILD_DIR]

- start: `reversi` as a player starts it, to its first frame, the longest frame of the launch
  (1.0 s fade-in and 0.5 s cross-fade) and the longest of the cross-fade alone, in both themes;
- with --compare, the start of another build's `reversi` too (an older version, say), with its
  peak resident size through the launch and the menu;
- memory: the peak resident size of a whole two-player game played through the `reversi`
  script commands, every frame drawn into the real window, in both themes.

A second reference is the empty window drawing one small picture: what the renderer itself
costs as soon as any picture is drawn. Each run is a fresh process; the figures are the median
of N runs with their range."""
import json
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

CX, CY = 320, 568
TWO_PLAYER_ITEM = {"modern": (CX, CY + 108 - 119), "classic": (CX, CY + 82 - 110)}


# The probe library of the measuring build (set by main); a compared build need not have one.
PROBE = None
# The data folders and probe files of the runs, removed when the measuring ends.
LEFT_BEHIND = []


def scratch_file():
    path = tempfile.mktemp(prefix="reversi-probe-")
    LEFT_BEHIND.append(path)
    return path


def probe_env(build, out, display):
    env = dict(os.environ)
    env.update({
        "DISPLAY": display,
        "LD_PRELOAD": PROBE,
        "REVERSI_PROBE_OUT": out,
        "REVERSI_PROBE_START_NS": str(time.time_ns()),
        "REVERSI_RESOURCES_DIR": os.path.join(build, "resources"),
    })
    env.pop("SDL_AUDIODRIVER", None)
    env.update(json.loads(os.environ.get("BENCH_EXTRA_ENV", "{}")))
    env.pop("SDL_VIDEODRIVER", None)
    return env


def read_probe(path):
    with open(path) as f:
        line = f.read().strip().splitlines()[-1]
    return {k: float(v) for k, v in (field.split("=") for field in line.split())}


def data_dir(build, theme):
    folder = tempfile.mkdtemp(prefix="reversi-bench-")
    LEFT_BEHIND.append(folder)
    # The program makes its store; the theme is then set in it as the menu would store it.
    subprocess.run([os.path.join(build, "hosts/desktop/reversi"), "--headless", "--data-dir",
                    folder, "--script", "-"], input="frames 1\n", text=True,
                   capture_output=True, check=True)
    with sqlite3.connect(os.path.join(folder, "settings.sqlite")) as db:
        db.execute("INSERT OR REPLACE INTO settings(key, value) VALUES('classicTheme', ?)",
                   (1 if theme == "classic" else 0,))
    return folder


def empty_window(build, display, *arguments):
    out = scratch_file()
    subprocess.run([os.path.join(build, "bench/app/app_empty_window"), *arguments],
                   env=probe_env(build, out, display), check=True)
    return read_probe(out)


def start(build, display, theme, program, arguments, **pipes):
    """Starts a program of `build` on a fresh data folder of `theme`; returns it and the file
    its probe writes to."""
    out = scratch_file()
    folder = data_dir(build, theme)
    process = subprocess.Popen([os.path.join(build, program), "--data-dir", folder, *arguments],
                               env=probe_env(build, out, display), stderr=subprocess.DEVNULL,
                               **pipes)
    return process, out


def launch(build, display, theme):
    program, out = start(build, display, theme, "hosts/desktop/reversi", ["--lang", "en"],
                         stdout=subprocess.DEVNULL)
    time.sleep(2.5)
    program.terminate()
    program.wait()
    return read_probe(out)


def whole_game(build, display, theme):
    program, out = start(build, display, theme, "bench/app/app_window_script", ["--seed", "3"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        program.stdin.write(line + "\n")
        program.stdin.flush()

    def state():
        send("state")
        while True:
            line = program.stdout.readline()
            if not line:
                raise RuntimeError("the program ended")
            if line.startswith("{"):
                return json.loads(line)

    send("wait 2")
    send("tap %d %d" % TWO_PLAYER_ITEM[theme])
    moves = 0
    for _ in range(4000):
        s = state()
        game, window = s["game"], s["window"]
        if s["scene"] == "game" and window["open"]:
            if game["gameOver"]:
                break
            send("wait 0.4")
            settled = state()
            if settled["window"]["open"] and settled["window"]["buttons"]:
                b = settled["window"]["buttons"][0]
                send("tap %d %d" % (b["x"], b["y"]))
        elif (s["scene"] == "game" and game["inputEnabled"] and not game["moveInProgress"]
              and game["variantArr"]):
            send("cell %d" % game["variantArr"][0])
            moves += 1
        send("wait 0.1")
    else:
        raise RuntimeError("the game did not end")
    # The result window, and back to the menu through its first button.
    send("wait 0.5")
    s = state()
    if s["window"]["buttons"]:
        b = s["window"]["buttons"][0]
        send("tap %d %d" % (b["x"], b["y"]))
    send("wait 1.5")
    state()
    program.stdin.close()
    program.wait()
    result = read_probe(out)
    result["moves"] = moves
    return result


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    global PROBE
    build = os.path.abspath(sys.argv[1])
    PROBE = os.path.join(build, "bench/app/libreversi_present_probe.so")
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 5
    other = (os.path.abspath(sys.argv[sys.argv.index("--compare") + 1])
             if "--compare" in sys.argv else None)
    display = ":%d" % random.randint(90, 490)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if os.path.exists("/tmp/.X11-unix/X" + display[1:]):
                break
            time.sleep(0.1)
        rows = {k: [] for k in ("empty", "one picture", "launch modern", "launch classic", "game modern",
                                "game classic")}
        for _ in range(runs):
            # Interleaved, so that the load of the machine falls on all alike.
            rows["empty"].append(empty_window(build, display))
            rows["one picture"].append(empty_window(build, display, "--one-picture"))
            for theme in ("modern", "classic"):
                rows["launch " + theme].append(launch(build, display, theme))
                if other:
                    rows.setdefault("other " + theme, []).append(launch(other, display, theme))
                rows["game " + theme].append(whole_game(build, display, theme))
        base_ms = summary([r["first_frame_ms"] for r in rows["empty"]])
        base_kb = summary([r["peak_rss_kb"] for r in rows["empty"]])
        print("empty SDL window: first frame %.0f ms (%.0f-%.0f), peak RSS %.1f MB (%.1f-%.1f)"
              % (base_ms + tuple(v / 1024 for v in base_kb)))
        picture_kb = summary([r["peak_rss_kb"] for r in rows["one picture"]])
        print("the same window drawing one small picture: peak RSS %.1f MB (%.1f-%.1f), %.1f MB "
              "beyond the empty window (the renderer's own cost of drawing pictures)"
              % (tuple(v / 1024 for v in picture_kb) + ((picture_kb[0] - base_kb[0]) / 1024,)))
        for theme in ("modern", "classic"):
            ms = summary([r["first_frame_ms"] for r in rows["launch " + theme]])
            longest = summary([r["longest_launch_frame_ms"] for r in rows["launch " + theme]])
            fade = summary([r["longest_fade_frame_ms"] for r in rows["launch " + theme]])
            launch_kb = summary([r["peak_rss_kb"] for r in rows["launch " + theme]])
            print("%-7s peak RSS through the launch and the menu %.1f MB (%.1f-%.1f), beyond the "
                  "empty window %.1f MB" % ((theme,) + tuple(v / 1024 for v in launch_kb) +
                                            ((launch_kb[0] - base_kb[0]) / 1024,)))
            if other:
                o_ms = summary([r["first_frame_ms"] for r in rows["other " + theme]])
                o_longest = summary([r["longest_launch_frame_ms"] for r in rows["other " + theme]])
                o_kb = summary([r["peak_rss_kb"] for r in rows["other " + theme]])
                print("%-7s compared build: first frame %.0f ms (%.0f-%.0f) = %.2fx; longest launch "
                      "frame %.1f ms (%.1f-%.1f); peak RSS through the launch and the menu %.1f MB "
                      "(%.1f-%.1f), beyond the empty window %.1f MB"
                      % ((theme,) + o_ms + (o_ms[0] / base_ms[0],) + o_longest +
                         tuple(v / 1024 for v in o_kb) + ((o_kb[0] - base_kb[0]) / 1024,)))
            kb = summary([r["peak_rss_kb"] for r in rows["game " + theme]])
            moves = rows["game " + theme][0]["moves"]
            print("%-7s start to first frame %.0f ms (%.0f-%.0f) = %.2fx; longest launch frame "
                  "%.1f ms (%.1f-%.1f); longest frame of the cross-fade %.1f ms (%.1f-%.1f)"
                  % ((theme,) + ms + (ms[0] / base_ms[0],) + longest + fade))
            print("%-7s whole game (%d moves): peak RSS %.1f MB (%.1f-%.1f), beyond the empty "
                  "window %.1f MB, beyond the one-picture window %.1f MB"
                  % ((theme, moves) + tuple(v / 1024 for v in kb) +
                     ((kb[0] - base_kb[0]) / 1024, (kb[0] - picture_kb[0]) / 1024)))
    finally:
        xvfb.terminate()
        for path in LEFT_BEHIND:
            if os.path.isdir(path):
                shutil.rmtree(path, ignore_errors=True)
            elif os.path.exists(path):
                os.remove(path)


if __name__ == "__main__":
    main()
