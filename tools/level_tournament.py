#!/usr/bin/env python3
"""Every level (1-10 and the Master) against every other with `millbench selfplay`.

Per pair, batches of games are played with each colour in turn until the 95 %
interval on the score is within the wanted half-width (lopsided pairs stop
early) or the cap on games is reached. Games still running at --max-turns count
as draws. The table (one row per pair and colour) is rewritten after every
batch, so an interrupted run resumes where it stopped.

  tools/level_tournament.py --millbench build/release/bin/millbench \
      --out tools/level-results.csv --budget 50 --tables DIR
"""
import argparse
import csv
import math
import os
import subprocess
import sys
import threading
import time

PLAYERS = [str(L) for L in range(1, 11)] + ["master"]
FIELDS = ["white", "black", "games", "white_wins", "black_wins", "unfinished"]
Z95 = 1.959964


def half_width(wins, losses, draws):
    """Half-width of the 95 % interval on the score (draws half a point).

    Two pseudo-wins and two pseudo-losses keep a 100 % or 0 % score from
    looking certain after a handful of games."""
    n = wins + losses + draws + 4
    if n <= 4:
        return 1.0
    mean = (wins + 0.5 * draws + 2) / n
    var = ((wins + 2) * (1 - mean) ** 2 + (losses + 2) * mean ** 2 + draws * (0.5 - mean) ** 2) / n
    return Z95 * math.sqrt(var / n)


def read_table(path):
    rows = {}
    if os.path.exists(path):
        with open(path, newline="") as f:
            for r in csv.DictReader(row for row in f if not row.startswith("#")):
                rows[(r["white"], r["black"])] = {k: int(r[k]) for k in FIELDS[2:]}
    return rows


def write_table(path, rows, header):
    tmp = path + ".tmp"
    with open(tmp, "w", newline="") as f:
        for line in header:
            f.write("# " + line + "\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(FIELDS)
        for (white, black) in sorted(rows, key=lambda k: (PLAYERS.index(k[0]), PLAYERS.index(k[1]))):
            r = rows[(white, black)]
            w.writerow([white, black] + [r[k] for k in FIELDS[2:]])
    os.replace(tmp, path)


def pair_counts(rows, a, b):
    """Wins of a, wins of b, draws, games with a as white, games with b as white."""
    ab = rows.get((a, b), dict.fromkeys(FIELDS[2:], 0))
    ba = rows.get((b, a), dict.fromkeys(FIELDS[2:], 0))
    wins = ab["white_wins"] + ba["black_wins"]
    losses = ab["black_wins"] + ba["white_wins"]
    draws = ab["unfinished"] + ba["unfinished"]
    return wins, losses, draws, ab["games"], ba["games"]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--millbench", required=True)
    p.add_argument("--out", required=True, help="the result table (CSV), resumed when it exists")
    p.add_argument("--budget", type=int, default=50, help="milliseconds per turn")
    p.add_argument("--max-turns", type=int, default=300)
    p.add_argument("--batch", type=int, default=10, help="games per colour and batch")
    p.add_argument("--min-games", type=int, default=40)
    p.add_argument("--cap", type=int, default=400, help="most games per pair")
    p.add_argument("--half-width", type=float, default=0.05)
    p.add_argument("--jobs", type=int, default=2, help="millbench processes at once")
    p.add_argument("--nice", type=int, default=10)
    p.add_argument("--tables", default="", help="endgame tables for the Master")
    p.add_argument("--players", default=",".join(PLAYERS))
    p.add_argument("--stop-at", type=float, default=0, help="start no batch after this Unix time")
    args = p.parse_args()

    players = args.players.split(",")
    pairs = [(a, b) for i, a in enumerate(players) for b in players[i + 1:]]
    rows = read_table(args.out)
    header = [
        "millbench selfplay, budget %d ms per turn, --threads 1, --max-turns %d (unfinished = draw)"
        % (args.budget, args.max_turns),
        "stop per pair: 95 %% interval on the score within +-%.0f %% (at least %d games, at most %d)"
        % (100 * args.half_width, args.min_games, args.cap),
    ]
    lock = threading.Lock()
    busy = set()
    done = set()
    started = time.time()
    failures = []

    def finished(pair):
        w, l, d, g1, g2 = pair_counts(rows, *pair)
        n = g1 + g2
        if g1 != g2 or n < args.min_games:
            return n >= args.cap
        return n >= args.cap or half_width(w, l, d) <= args.half_width

    def next_job():
        with lock:
            if failures or (args.stop_at and time.time() > args.stop_at):
                return None
            best = None
            for pair in pairs:
                if pair in busy or pair in done:
                    continue
                if finished(pair):
                    done.add(pair)
                    continue
                n = sum(pair_counts(rows, *pair)[3:])
                if best is None or n < best[0]:
                    best = (n, pair)
            if best is None:
                return None
            a, b = best[1]
            g1, g2 = pair_counts(rows, a, b)[3:]
            busy.add((a, b))
            white, black = (a, b) if g1 <= g2 else (b, a)
            batch = g1 // args.batch if g1 <= g2 else g2 // args.batch
            return (a, b), white, black, batch

    def worker():
        while True:
            job = next_job()
            if job is None:
                return
            pair, white, black, batch = job
            seed = 1 + PLAYERS.index(white) * 1000003 + PLAYERS.index(black) * 10007 + batch
            cmd = ["nice", "-n", str(args.nice), args.millbench, "selfplay", "--games", str(args.batch),
                   "--white", white, "--black", black, "--budget", str(args.budget), "--seed", str(seed),
                   "--max-turns", str(args.max_turns), "--threads", "1"]
            if args.tables and "master" in (white, black):
                cmd += ["--tables", args.tables]
            t0 = time.time()
            out = subprocess.run(cmd, capture_output=True, text=True)
            last = out.stdout.strip().splitlines()[-1:] if out.returncode == 0 else []
            parts = last[0].split() if last else []
            with lock:
                busy.discard(pair)
                if len(parts) != 6 or parts[0::2] != ["white", "black", "unfinished"]:
                    failures.append("%s: %s %s" % (" ".join(cmd), out.stdout[-300:], out.stderr[-300:]))
                    return
                r = rows.setdefault((white, black), dict.fromkeys(FIELDS[2:], 0))
                r["games"] += args.batch
                r["white_wins"] += int(parts[1])
                r["black_wins"] += int(parts[3])
                r["unfinished"] += int(parts[5])
                write_table(args.out, rows, header)
                w, l, d, g1, g2 = pair_counts(rows, *pair)
                print("%7.0f s  %s-%s  %s (white) %s  %.1f s  pair: %d games, +%d -%d =%d, score %.3f +-%.3f"
                      % (time.time() - started, pair[0], pair[1], white, last[0], time.time() - t0,
                         g1 + g2, w, l, d, (w + 0.5 * d) / (g1 + g2), half_width(w, l, d)), flush=True)

    threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for f in failures:
        print("failed: " + f, file=sys.stderr)
    print("elapsed %.0f s" % (time.time() - started))
    def narrow(pair):
        w, l, d = pair_counts(rows, *pair)[:3]
        return half_width(w, l, d) <= args.half_width

    capped = [p for p in pairs if sum(pair_counts(rows, *p)[3:]) >= args.cap and not narrow(p)]
    unfinished = [p for p in pairs if not finished(p)]
    for a, b in capped:
        print("cap reached: %s-%s" % (a, b))
    for a, b in unfinished:
        print("not finished: %s-%s" % (a, b))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
