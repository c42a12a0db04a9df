#!/usr/bin/env python3
"""Asks the terminal it runs in the questions the game's terminal host asks
before its first colour screen, and writes what came back to a file, one
answer a line with the escape character as \\e, for the tests' recorded
answers (tests/terminals/). Run it inside the terminal to record, e.g.
    xterm -e scripts/terminal-answers.py /tmp/xterm.txt
"""
import os
import select
import sys
import termios
import tty

QUESTIONS = (
    "\x1b[1;1H\x1b#6\x1b[1;60H\x1b[6n\x1b#5"  # where the cursor goes on a double-width line
    "\x1b[16t"  # the cell size in pixels
    "\x1b[>q"  # the terminal's name and version
    "\x1b[>c"  # the secondary device attributes
    "\x1b[?u"  # the keyboard protocol's flags
    "\x1b[c"  # the primary device attributes: every terminal answers them, last
)


def main():
    out_path = sys.argv[1]
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    answer = b""
    try:
        tty.setraw(fd)
        os.write(sys.stdout.fileno(), QUESTIONS.encode())
        while True:
            ready, _, _ = select.select([fd], [], [], 2.0)
            if not ready:
                break
            answer += os.read(fd, 4096)
            # The primary attributes close the answers.
            if b"\x1b[?" in answer and answer.rstrip().endswith(b"c") and answer.rfind(b"\x1b[?") > answer.rfind(b"u"):
                last = answer[answer.rfind(b"\x1b[?"):]
                if last.endswith(b"c"):
                    break
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    text = answer.decode("latin-1").replace("\x1b", "\\e")
    environment = ["TERM", "TERM_PROGRAM", "KONSOLE_VERSION", "VTE_VERSION", "KITTY_WINDOW_ID", "MLTERM", "TMUX", "STY"]
    with open(out_path, "w") as f:
        for name in environment:
            if os.environ.get(name):
                f.write("env %s=%s\n" % (name, os.environ[name]))
        f.write("answer %s\n" % text)


main()
