#!/usr/bin/env python3
"""Messages a second each device of a bot match sends at a display's frame rate, drawn in a window.

Starts swishvale-relay and two games, each in its own offscreen window (SDL_VIDEODRIVER=offscreen) with
its match bot; takes both through the lobby as a player does, then runs frames of 1/FPS s, FPS of them
to a second of wall time, for SECONDS, and prints what each game handed to its transport per second of
game time (on average and in its busiest second) and whether the relay closed anyone. A game that sends
per unit of time sends as much at 240 frames a second as at 60.
    bench/multiplayer/window_rate.py [--build build/release] [--fps 240] [--seconds 60] [--size 270x480]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Game:
    def __init__(self, binary, relay, services, folder, seed, size):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.process = subprocess.Popen(
            [binary, "--console", "--autoplay", "--size", size, "--relay", relay, "--services", services,
             "--data-dir", folder, "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def step_until(self, condition, seconds=20.0, also=None):
        """Steps this game (and the other one, if given) in real time until the condition holds here."""
        deadline = time.monotonic() + seconds
        state = self.ask("state")
        while not condition(state) and time.monotonic() < deadline:
            for device in (self, also) if also else (self,):
                device.ask("step 2")
            time.sleep(2 / 60)
            state = self.ask("state")
        if not condition(state):
            raise RuntimeError("stuck in the lobby: " + json.dumps(state.get("MenuManager_Network")))
        return state

    def enter_lobby(self):
        self.ask("step 120")
        self.ask("press closePrivacyButton")
        self.ask("load Game_Network")
        self.ask("press continueButton")
        self.step_until(lambda s: s["GoogleAdsManager"]["adOnScreen"] == "rewarded")
        self.ask("advance 5.2")
        self.ask("ad close")
        self.step_until(lambda s: s["MenuManager_Network"]["page"] == "choice")

    def sent(self):
        state = self.ask("state")
        return state["NetworkStatus"]["messagesSent"], state

    def quit(self):
        self.ask("quit")
        self.process.wait(timeout=10)


def start_relay(binary, folder):
    relay = subprocess.Popen([binary, "--port", "0", "--http-port", "0", "--foreground", "--data-dir", folder],
                             stdout=subprocess.PIPE, text=True)
    http = None
    for line in relay.stdout:
        found = re.search(r"services API on http://127\.0\.0\.1:(\d+)", line)
        if found:
            http = int(found.group(1))
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if found:
            return relay, int(found.group(1)), http
    sys.exit("the relay did not start")


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    options.add_argument("--fps", type=int, default=240)
    options.add_argument("--seconds", type=float, default=60.0)
    # Small windows, so that a machine drawing with its CPU (llvmpipe) keeps up with the frame rate.
    options.add_argument("--size", default="270x480")
    args = options.parse_args()
    folder = tempfile.mkdtemp(prefix="swish-window-rate-")
    relay, port, http = start_relay(os.path.join(args.build, "apps", "swishvale-relay", "swishvale-relay"), os.path.join(folder, "relay"))
    game = os.path.join(args.build, "apps", "swishvale", "swishvale")
    host = Game(game, f"127.0.0.1:{port}", f"127.0.0.1:{http}", os.path.join(folder, "host"), 1, args.size)
    friend = Game(game, f"127.0.0.1:{port}", f"127.0.0.1:{http}", os.path.join(folder, "friend"), 2, args.size)
    try:
        play(host, friend, args)
    finally:
        for device in (host, friend):
            device.process.kill()
        relay.terminate()
    closes = [line.strip() for line in relay.stdout if "clos" in line or "rate" in line]
    print("relay:", closes if closes else "closed no connection")


def play(host, friend, args):
    for device in (host, friend):
        device.enter_lobby()
    host.ask("press hostButton")
    code = host.step_until(lambda s: s["MenuManager_Network"]["page"] == "hostCode" and s["NetworkStatus"]["transportRunning"])
    friend.ask("press joinButton")
    friend.ask("type clientCodeInputField " + code["MenuManager_Network"]["hostCodeField"])
    friend.ask("press joinGameButton")
    host.step_until(lambda s: s["MenuManager_Network"]["startGameButton"], also=friend)
    host.ask("press startGameButton")

    # Frames in chunks of about 1/30 s of wall time, each frame 1/fps s long.
    frames_per_chunk = max(1, args.fps // 30)
    step = f"step {frames_per_chunk} {1.0 / args.fps:.7f}"
    counts = {"host": [host.sent()[0]], "friend": [friend.sent()[0]]}
    start = time.monotonic()
    frames = 0
    while frames < args.seconds * args.fps:
        for device in (host, friend):
            device.ask(step)
        frames += frames_per_chunk
        if frames % args.fps < frames_per_chunk:
            counts["host"].append(host.sent()[0])
            counts["friend"].append(friend.sent()[0])
        time.sleep(max(0.0, start + frames / args.fps - time.monotonic()))
    wall = time.monotonic() - start
    game_seconds = frames / args.fps
    print(f"{game_seconds:.0f} s of match at {args.fps} frames a second in {args.size} offscreen windows, {wall:.1f} s of wall "
          f"time ({frames / wall:.0f} frames drawn a second by each game)")
    for name, device in (("host", host), ("friend", friend)):
        sent = counts[name]
        seconds = [b - a for a, b in zip(sent, sent[1:])]
        _, state = device.sent()
        print(f"{name}: {(sent[-1] - sent[0]) / game_seconds:.1f} messages a second of game time on average "
              f"({(sent[-1] - sent[0]) / wall:.1f} a second of wall time), at most {max(seconds)} in one second; round {state['ChallengeManager_Network']['currentRound']}, notice shown: "
              f"{state['NotificationPopUp_Network']['isShown']} {state['NotificationPopUp_Network']['popUpMessage']!r}, "
              f"frame rate {state['frameStats']}")
    for device in (host, friend):
        device.quit()


if __name__ == "__main__":
    main()
