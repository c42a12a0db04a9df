#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of a run that saves every
file it has (the settings, three bank positions, the high score) and checks
that each file is then either as it was before its save or as it is after it,
never torn, and that the next start leaves no temporary file behind.

    scripts/kill-points.py [KILLS]      (default 1000; needs build/ made first)
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KWIZZO = os.path.join(ROOT, "build", "kwizzo")
BUNDLED = os.path.join(ROOT, "build", "disks")
RECORD, FIRST = 153, 30


def keys_for_run(bank):
    """The first run (no sound, keys a-d, A: and B:), then three Novice quizzes
    of category 1 answered right at the first step, and End with a new high score."""
    def answer(record):
        right = bank[FIRST + RECORD * record + 152] - ord("1")
        poll_ms = 47500 * 0.015 + 1.5 * 4000 * 0.015  # the reading pause, one step
        return ["+%.3f %s" % (poll_ms - 1.0, "abcd"[right]), "Space"]
    keys = ["n", "a", "b", "c", "d", "A", "B", "y", "Space", "Space", "n", "1"]
    for quiz in range(3):
        keys += ["n", "Space"]
        for question in range(20):
            keys += answer(20 * quiz + question)
        keys += ["Space", "Space" if quiz < 2 else "End"]
    return keys + ["Space"]


def check(game, questions, positions):
    problems = []
    qg = os.path.join(game, "qg.dat")
    if os.path.exists(qg) and open(qg, "rb").read() != b"0970980991001000A:B:":
        problems.append("qg.dat torn: %r" % open(qg, "rb").read())
    score = open(os.path.join(game, "hiscore.dat"), "rb").read()
    if not (len(score) == 2 and score.isdigit()):
        problems.append("hiscore.dat torn: %r" % score)
    bank = open(os.path.join(questions, "CATEGORY.A"), "rb").read()
    if len(bank) != 30 + RECORD * 500 or int(bank[20:30]) not in positions:
        problems.append("CATEGORY.A torn: %d bytes, position %r" % (len(bank), bank[20:30]))
    return problems, score, int(bank[20:30])


def main():
    kills = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    work = tempfile.mkdtemp(prefix="kwizzo-kill-")
    source_bank = open(os.path.join(BUNDLED, "question-disk", "CATEGORY.A"), "rb").read()
    keys_file = os.path.join(work, "keys")
    with open(keys_file, "w") as out:
        out.write("\n".join(keys_for_run(source_bank)) + "\n")
    game, questions = os.path.join(work, "game"), os.path.join(work, "questions")
    positions = {FIRST + RECORD * 20 * k for k in range(4)}

    def fresh():
        for folder, bundled in ((game, "game-disk"), (questions, "question-disk")):
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(os.path.join(BUNDLED, bundled), folder)

    command = [KWIZZO, "--keys", keys_file, "--adapters", "mono", "--log", "/dev/null",
               "--drive", "A=" + game, "--drive", "B=" + questions]
    fresh()
    start = time.monotonic()
    whole = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    length = time.monotonic() - start
    problems, score, position = check(game, questions, positions)
    if whole.returncode != 0 or problems or score == b"00" or position != FIRST + RECORD * 60:
        sys.exit("the uninterrupted run did not save what it should: %r %r %r %r" % (whole.returncode, problems,
                                                                                     score, position))
    outcomes = {}
    torn = 0
    leftovers = 0
    for _ in range(kills):
        fresh()
        run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, length))
        run.send_signal(signal.SIGKILL)
        run.wait()
        problems, score, position = check(game, questions, positions)
        torn += bool(problems)
        for problem in problems:
            print(problem)
        state = (os.path.exists(os.path.join(game, "qg.dat")), score != b"00", position)
        outcomes[state] = outcomes.get(state, 0) + 1
        # The next start that holds the disks clears what a killed save left.
        subprocess.run([KWIZZO, "--keys", "-", "--adapters", "mono", "--log", "/dev/null",
                        "--drive", "A=" + game, "--drive", "B=" + questions],
                       input=b"Break\n", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        left = [n for d in (game, questions) for n in os.listdir(d) if n.startswith(".")]
        leftovers += bool(left)
    shutil.rmtree(work, ignore_errors=True)
    print("a whole run: %.1f ms; %d kills at random moments of it" % (length * 1000, kills))
    for (settings, high, position), count in sorted(outcomes.items(), key=lambda item: -item[1]):
        print("  %4d x  qg.dat %-7s  high score %-5s  bank at record %d"
              % (count, "saved" if settings else "absent", "saved" if high else "00", (position - FIRST) // RECORD))
    print("torn files: %d; temporary files left after the next start: %d" % (torn, leftovers))
    sys.exit(1 if torn or leftovers else 0)


if __name__ == "__main__":
    main()
