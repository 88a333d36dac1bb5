#!/usr/bin/env python3
"""Ratings of the levels from the table of a tournament (tools/level_tournament.py).

The maximum-likelihood ratings of a Bradley-Terry model on the Elo scale
(a player R points above another is expected to score 1 / (1 + 10^(-R/400))),
draws and unfinished games counted as half a point, level 1 anchored at 0.

Plain maximum likelihood sends a player with a 100 % score to infinity, so
every pair that played gets a small prior: one virtual win and one virtual
loss. The +- is the 95 % interval from the curvature of the likelihood at its
maximum, relative to the anchor.

  tools/level_ratings.py tools/level-results.csv [--markdown] [--check FILE | --write FILE]

--check FILE compares the table of ratings in the program's source with the
rounded ratings and fails when they differ; --write FILE sets it to them.
"""
import argparse
import csv
import math
import re
import sys

ELO = 400 / math.log(10)  # Elo points per natural unit
Z95 = 1.959964
PRIOR_GAMES = 1.0  # virtual wins, and as many virtual losses, per pair
ROUND_TO = 10


def read_results(lines):
    """Rows (white, black, games, white_wins, black_wins, unfinished) of a CSV;
    '#' lines are comments."""
    rows = []
    for r in csv.DictReader(line for line in lines if not line.startswith("#")):
        games, ww, bw, un = (int(r[k]) for k in ("games", "white_wins", "black_wins", "unfinished"))
        if ww + bw + un != games:
            raise ValueError("row %s-%s: %d + %d + %d is not %d games" % (r["white"], r["black"], ww, bw, un, games))
        rows.append((r["white"], r["black"], games, ww, bw, un))
    return rows


def pair_scores(rows):
    """{(a, b): [points of a, games]} with a < b in order of first appearance;
    colours are merged, draws are half a point."""
    order = []
    for white, black, *_ in rows:
        for p in (white, black):
            if p not in order:
                order.append(p)
    pairs = {}
    for white, black, games, ww, bw, un in rows:
        if white == black or games == 0:
            continue
        a, b = sorted((white, black), key=order.index)
        points = ww + 0.5 * un if a == white else bw + 0.5 * un
        entry = pairs.setdefault((a, b), [0.0, 0])
        entry[0] += points
        entry[1] += games
    return order, pairs


def fit(rows, anchor="1", prior=PRIOR_GAMES, tolerance=1e-10, max_iterations=100000):
    """{player: (rating, half-width of its 95 % interval)}, the anchor at 0.

    Minorisation-maximisation (Hunter 2004) on the strengths, which climbs the
    likelihood at every step and converges for any connected table."""
    players, pairs = pair_scores(rows)
    if anchor not in players:
        raise ValueError("the anchor %s played no game" % anchor)
    data = {}
    for (a, b), (points, games) in pairs.items():
        data[(a, b)] = (points + prior, games + 2 * prior)
    wins = {p: 0.0 for p in players}
    for (a, b), (points, games) in data.items():
        wins[a] += points
        wins[b] += games - points
    gamma = {p: 1.0 for p in players}
    for _ in range(max_iterations):
        denominator = {p: 0.0 for p in players}
        for (a, b), (points, games) in data.items():
            d = games / (gamma[a] + gamma[b])
            denominator[a] += d
            denominator[b] += d
        new = {p: wins[p] / denominator[p] if denominator[p] > 0 else gamma[p] for p in players}
        scale = new[anchor]
        new = {p: g / scale for p, g in new.items()}
        change = max(abs(math.log(new[p] / gamma[p])) for p in players)
        gamma = new
        if change < tolerance:
            break
    else:
        raise RuntimeError("no convergence")
    theta = {p: math.log(g) for p, g in gamma.items()}
    return {p: (ELO * theta[p], half_width) for p, half_width in zip(players, _intervals(players, data, theta, anchor))}


def _intervals(players, data, theta, anchor):
    """95 % half-widths from the inverse of the observed information, the
    anchor's row and column taken out (its rating is fixed)."""
    free = [p for p in players if p != anchor]
    index = {p: i for i, p in enumerate(free)}
    n = len(free)
    info = [[0.0] * n for _ in range(n)]
    for (a, b), (_, games) in data.items():
        p = 1 / (1 + math.exp(theta[b] - theta[a]))
        w = games * p * (1 - p)
        for x in (a, b):
            if x in index:
                info[index[x]][index[x]] += w
        if a in index and b in index:
            info[index[a]][index[b]] -= w
            info[index[b]][index[a]] -= w
    inverse = _invert(info)
    result = []
    for p in players:
        result.append(0.0 if p == anchor else Z95 * ELO * math.sqrt(inverse[index[p]][index[p]]))
    return result


def _invert(matrix):
    n = len(matrix)
    m = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        if abs(m[pivot][col]) < 1e-12:
            raise ValueError("the table does not connect every player to the anchor")
        m[col], m[pivot] = m[pivot], m[col]
        p = m[col][col]
        m[col] = [v / p for v in m[col]]
        for r in range(n):
            if r != col and m[r][col] != 0.0:
                f = m[r][col]
                m[r] = [v - f * w for v, w in zip(m[r], m[col])]
    return [row[n:] for row in m]


def rounded(value, step=ROUND_TO):
    """To the nearest multiple of step, halves to even."""
    return int(round(value / step)) * step


def totals(rows):
    """{player: (points, games)} over all its games."""
    players, pairs = pair_scores(rows)
    result = {p: [0.0, 0] for p in players}
    for (a, b), (points, games) in pairs.items():
        result[a][0] += points
        result[a][1] += games
        result[b][0] += games - points
        result[b][1] += games
    return result


def player_order(player):
    """Levels by number, then anything else (the Master) by name."""
    return (0, int(player), "") if player.isdigit() else (1, 0, player)


def display_name(player):
    return "Master" if player == "master" else "level " + player


def table_text(rows, markdown=False):
    """The ratings, levels in order then the Master. No score column: each pair
    stopped after its own number of games, so a total score mixes opponents."""
    ratings = fit(rows)
    games = totals(rows)
    lines = []
    if markdown:
        lines.append("| Player | Rating | 95 % interval | Games |")
        lines.append("|---|---:|---:|---:|")
    else:
        lines.append("%-9s %7s %6s %6s" % ("player", "rating", "+-", "games"))
    for p in sorted(ratings, key=player_order):
        rating, half = ratings[p]
        if markdown:
            lines.append("| %s | %d | ±%.0f | %d |" % (display_name(p), rounded(rating), half, games[p][1]))
        else:
            lines.append("%-9s %7d %6.0f %6d" % (display_name(p), rounded(rating), half, games[p][1]))
    return "\n".join(lines)


def source_table(text):
    """{player: rating} from the program's table: the numbers of LevelRatings
    (levels 1 to 10) and MasterRating."""
    levels = re.search(r"LevelRatings\s*\[\s*10\s*\]\s*=\s*\{([^}]*)\}", text)
    master = re.search(r"MasterRating\s*=\s*(-?\d+)", text)
    if not levels or not master:
        raise ValueError("no LevelRatings[10] or MasterRating in the source")
    numbers = [int(v) for v in re.findall(r"-?\d+", levels.group(1))]
    if len(numbers) != 10:
        raise ValueError("LevelRatings holds %d numbers, not 10" % len(numbers))
    result = {str(level): value for level, value in zip(range(1, 11), numbers)}
    result["master"] = int(master.group(1))
    return result


def check_source(rows, text):
    """The differences between the source's table and the rounded ratings, as
    lines of text (none when they agree)."""
    ratings = {p: rounded(r) for p, (r, _) in fit(rows).items()}
    code = source_table(text)
    problems = []
    for p in sorted(set(ratings) | set(code), key=player_order):
        if ratings.get(p) != code.get(p):
            problems.append("%s: the results give %s, the source %s" % (display_name(p), ratings.get(p), code.get(p)))
    return problems


def updated_source(rows, text):
    """The source text with its table set to the rounded ratings."""
    ratings = {p: rounded(r) for p, (r, _) in fit(rows).items()}
    source_table(text)  # the table must be there
    levels = ", ".join(str(ratings[str(level)]) for level in range(1, 11))
    text = re.sub(r"(LevelRatings\s*\[\s*10\s*\]\s*=\s*\{)[^}]*(\})", lambda m: m.group(1) + levels + m.group(2), text)
    return re.sub(r"(MasterRating\s*=\s*)-?\d+", lambda m: m.group(1) + str(ratings["master"]), text)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("results")
    p.add_argument("--markdown", action="store_true")
    p.add_argument("--check", metavar="FILE", help="the source holding LevelRatings and MasterRating")
    p.add_argument("--write", metavar="FILE", help="set the table of that source to the ratings")
    args = p.parse_args()
    with open(args.results, newline="") as f:
        rows = read_results(f)
    if args.write:
        with open(args.write) as f:
            text = updated_source(rows, f.read())
        with open(args.write, "w") as f:
            f.write(text)
        return 0
    if args.check:
        with open(args.check) as f:
            problems = check_source(rows, f.read())
        for line in problems:
            print(line, file=sys.stderr)
        return 1 if problems else 0
    print(table_text(rows, args.markdown))
    return 0


if __name__ == "__main__":
    sys.exit(main())
