#!/usr/bin/env python3
"""The rating script on made-up tournament tables, and the program's table of
ratings against the tournament's results."""
import io
import math
import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import level_ratings  # noqa: E402
import level_tournament  # noqa: E402

HEADER = "white,black,games,white_wins,black_wins,unfinished\n"


def expected_score(difference):
    return 1 / (1 + 10 ** (-difference / 400))


def generated_table(ratings, games, draw_share=0.0):
    """Rows in which every pair scores exactly what the ratings predict (to
    the nearest game), half of the games with each colour."""
    rows = []
    names = list(ratings)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            points = games * expected_score(ratings[a] - ratings[b])
            draws = int(round(games * draw_share))
            wins = int(round(points - 0.5 * draws))
            losses = games - wins - draws
            half = lambda n: (n // 2, n - n // 2)  # noqa: E731
            w1, w2 = half(wins)
            l1, l2 = half(losses)
            d1, d2 = half(draws)
            rows.append((a, b, w1 + l1 + d1, w1, l1, d1))
            rows.append((b, a, w2 + l2 + d2, l2, w2, d2))
    return rows


def csv_text(rows):
    return "# made up\n" + HEADER + "".join("%s,%s,%d,%d,%d,%d\n" % r for r in rows)


class RatingsFromTables(unittest.TestCase):
    def test_ratings_that_generated_the_table_come_back(self):
        truth = {"1": 0, "2": 150, "3": 420, "4": 500, "master": 900}
        for draw_share in (0.0, 0.2):
            rows = level_ratings.read_results(io.StringIO(csv_text(generated_table(truth, 200000, draw_share))))
            fitted = level_ratings.fit(rows)
            for player, rating in truth.items():
                self.assertAlmostEqual(fitted[player][0], rating, delta=1.0, msg=(player, draw_share))
            self.assertEqual(fitted["1"], (0.0, 0.0))
            # Closer pairs, more information: every interval is narrow here.
            for player in ("2", "3", "4", "master"):
                self.assertGreater(fitted[player][1], 0)
                self.assertLess(fitted[player][1], 10)

    def test_the_anchor_is_level_one_wherever_it_stands(self):
        rows = generated_table({"master": 0, "5": -300, "1": -700}, 100000)
        fitted = level_ratings.fit(rows)
        self.assertAlmostEqual(fitted["1"][0], 0.0, places=9)
        self.assertAlmostEqual(fitted["5"][0], 400, delta=1.5)
        self.assertAlmostEqual(fitted["master"][0], 700, delta=1.5)

    def test_all_draws_and_unfinished_games_are_even(self):
        rows = [("1", "2", 50, 0, 0, 50), ("2", "1", 50, 0, 0, 50)]
        fitted = level_ratings.fit(rows)
        self.assertAlmostEqual(fitted["2"][0], 0.0, places=6)
        self.assertGreater(fitted["2"][1], 0)

    def test_a_clean_sweep_stays_finite_through_the_prior(self):
        # Two players, n games, all won: with one virtual win and one virtual
        # loss the score is (n + 1) / (n + 2), so 400 log10(n + 1) points.
        for n in (10, 60, 400):
            rows = [("1", "7", n // 2, 0, n // 2, 0), ("7", "1", n - n // 2, n - n // 2, 0, 0)]
            rating, half = level_ratings.fit(rows)["7"]
            self.assertAlmostEqual(rating, 400 * math.log10(n + 1), places=6)
            p = (n + 1) / (n + 2)
            expected_half = 1.959964 * 400 / math.log(10) / math.sqrt((n + 2) * p * (1 - p))
            self.assertAlmostEqual(half, expected_half, places=6)

    def test_a_sweep_inside_a_larger_table_sits_above_a_near_sweep(self):
        rows = generated_table({"1": 0, "2": 200, "3": 400}, 100)
        rows += [("master", "3", 30, 30, 0, 0), ("3", "master", 30, 0, 30, 0),
                 ("2", "master", 30, 0, 30, 0), ("master", "2", 30, 30, 0, 0)]
        rows += [("10", "3", 30, 28, 2, 0), ("3", "10", 30, 1, 29, 0)]
        fitted = level_ratings.fit(rows)
        self.assertTrue(all(math.isfinite(r) and math.isfinite(h) for r, h in fitted.values()))
        self.assertGreater(fitted["master"][0], fitted["10"][0])
        self.assertGreater(fitted["10"][0], fitted["3"][0])

    def test_tables_the_script_refuses(self):
        with self.assertRaises(ValueError):  # games that do not add up
            level_ratings.read_results(io.StringIO(HEADER + "1,2,10,5,4,0\n"))
        with self.assertRaises(ValueError):  # two groups that never met
            level_ratings.fit([("1", "2", 10, 5, 5, 0), ("3", "4", 10, 5, 5, 0)])
        with self.assertRaises(ValueError):  # no anchor
            level_ratings.fit([("2", "3", 10, 5, 5, 0)])

    def test_rounding_goes_half_to_even(self):
        cases = [(14.9, 10), (15, 20), (25, 20), (-15, -20), (1655, 1660), (1645, 1640)]
        for value, expected in cases:
            self.assertEqual(level_ratings.rounded(value), expected, value)

    def test_the_printed_table_lists_the_levels_in_order_then_the_master(self):
        text = level_ratings.table_text(generated_table({"master": 100, "10": 50, "2": 300, "1": 0}, 1000))
        lines = text.splitlines()
        self.assertEqual([line[:9].strip() for line in lines[1:]], ["level 1", "level 2", "level 10", "Master"])
        self.assertIn("| level 2 | 300 |", level_ratings.table_text(
            generated_table({"1": 0, "2": 300}, 100000), markdown=True))


class SourceTable(unittest.TestCase):
    def test_a_source_that_matches_and_one_that_drifted(self):
        truth = {str(level): 100 * (level - 1) for level in range(1, 11)}
        truth["master"] = 1500
        rows = generated_table(truth, 200000)
        source = ("inline constexpr std::int32_t LevelRatings[10] = {0, 100, 200, 300, 400, 500, 600, 700, 800, "
                  "900};\ninline constexpr std::int32_t MasterRating = 1500;\n")
        self.assertEqual(level_ratings.check_source(rows, source), [])
        drifted = source.replace("700", "710").replace("1500", "1490")
        problems = level_ratings.check_source(rows, drifted)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("level 8", problems[0])
        self.assertIn("Master", problems[1])
        with self.assertRaises(ValueError):
            level_ratings.check_source(rows, "LevelRatings[10] = {0, 1, 2}; MasterRating = 3;")
        # Writing the table puts back exactly the numbers the check wants.
        rewritten = level_ratings.updated_source(rows, drifted)
        self.assertEqual(rewritten, source)
        self.assertEqual(level_ratings.check_source(rows, rewritten), [])

    def test_the_program_shows_the_ratings_of_the_tournament_in_the_repository(self):
        with open(os.path.join(ROOT, "tools", "level-results.csv"), newline="") as f:
            rows = level_ratings.read_results(f)
        with open(os.path.join(ROOT, "ai", "uLevelRatings.h")) as f:
            source = f.read()
        self.assertEqual(level_ratings.check_source(rows, source), [])
        players = {p for row in rows for p in row[:2]}
        self.assertEqual(players, {str(level) for level in range(1, 11)} | {"master"})


class TournamentStopping(unittest.TestCase):
    def test_lopsided_pairs_stop_early_and_even_ones_play_on(self):
        hw = level_tournament.half_width
        self.assertGreater(hw(40, 0, 0), 0.05)  # a clean sweep is not proof yet
        self.assertLessEqual(hw(60, 0, 0), 0.05)
        self.assertGreater(hw(150, 150, 0), 0.05)
        self.assertLessEqual(hw(200, 200, 0), 0.05)
        # Draws carry less doubt than a win and a loss.
        self.assertLess(hw(100, 100, 100), hw(150, 150, 0))


if __name__ == "__main__":
    unittest.main()
