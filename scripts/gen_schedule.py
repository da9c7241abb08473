#!/usr/bin/env python3
"""Write data/vdlnoc_july.txt, the guideline schedule shipped with the program.

This table is a stand-in for the official 2016 Iowa schedule of basic support
obligations, which has to replace it before the program is used on real cases.
Each column is the top-row amount T scaled by x * (1 + (R - 1) * (1 - x)**2),
x being the row's income divided by 25,000, so the share of income falls
smoothly from about R times the top-row share at low incomes to exactly T at
25,000, rounded to whole dollars.

Rows run from a combined adjusted net monthly income of 0 (all amounts 0) up to
25,000 in steps of 50, 501 rows; each line is the income and the amounts for
one, two, three, four and five or more children, separated by commas, ended by
CR LF. The script uses the standard library only and always writes the same
bytes; run it from anywhere:  python3 scripts/gen_schedule.py
"""

from fractions import Fraction
from pathlib import Path

TOP_INCOME = 25000
STEP = 50
FIRST_INCOME = 0

# Amounts at the top row: they must equal the amounts the program uses for a
# combined income beyond the schedule, so the table meets them without a jump.
TOP_AMOUNTS = (2598, 3624, 4111, 4562, 4993)

# Share of income at the bottom of the table relative to the share at the top.
# Below 4 every column rises strictly with income, since the derivative of
# x * (1 + (R - 1) * (1 - x)**2) is at least 1 - (R - 1) / 3.
LOW_INCOME_RATIO = Fraction(21, 10)

OUTPUT = Path(__file__).resolve().parent.parent / "data" / "vdlnoc_july.txt"


def round_half_up(value: Fraction) -> int:
    return int((value + Fraction(1, 2)) // 1)


def amount(income: int, top_amount: int) -> int:
    x = Fraction(income, TOP_INCOME)
    factor = x * (1 + (LOW_INCOME_RATIO - 1) * (1 - x) ** 2)
    return round_half_up(top_amount * factor)


def build_rows():
    return [
        [income] + [amount(income, top) for top in TOP_AMOUNTS]
        for income in range(FIRST_INCOME, TOP_INCOME + 1, STEP)
    ]


def check(rows):
    assert rows[0][0] == FIRST_INCOME
    assert rows[-1][0] == TOP_INCOME
    assert rows[-1][1:] == list(TOP_AMOUNTS), rows[-1]
    for previous, row in zip(rows, rows[1:]):
        assert row[0] - previous[0] == STEP, (previous, row)
        for column in range(1, 6):
            assert row[column] >= previous[column], (previous, row, column)
    for row in rows:
        for column in range(2, 6):
            assert row[column] >= row[column - 1], (row, column)
        assert all(value >= 0 for value in row), row


def main():
    rows = build_rows()
    check(rows)
    text = "".join(",".join(str(v) for v in row) + "\r\n" for row in rows)
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_bytes(text.encode("ascii"))


if __name__ == "__main__":
    main()
