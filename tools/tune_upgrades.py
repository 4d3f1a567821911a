#!/usr/bin/env python3
"""Re-shapes the upgrade price curve of a run's upgrade table.

Each station's upgrade price becomes its first upgrade price times `growth` to the power of
(level - 1); service times, prizes and milestones stay as they are. The run's completion cost
in game_data.json becomes twice the last station's last upgrade price. Used with carlot-sim to
bring each run into the 15 to 40 minutes a run should last:

    tools/tune_upgrades.py data/CSVs/o0/r0_upgrades.csv r0 1.30
    build/release/carlot-sim --minutes 40 --json
"""
import csv
import json
import math
import sys
from pathlib import Path

BLOCK = 7  # Type,Unlock,Level,Cooldown,Cost,Prize,Events


def idle_text(value: float) -> str:
    """Normal-form idle-number text with three significant digits: "4.76", "1.43E2"."""
    if value <= 0:
        return "0"
    exponent = int(math.floor(math.log10(value)))
    mantissa = round(value / 10 ** exponent, 2)
    if mantissa >= 10:
        mantissa /= 10
        exponent += 1
    text = f"{mantissa:.2f}".rstrip("0").rstrip(".")
    return text if exponent == 0 else f"{text}E{exponent}"


def parse_idle(text: str) -> float:
    return float(text.replace("E", "e"))


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    table, run_id, growth = Path(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    rows = list(csv.reader(table.open(newline="")))
    header, data = rows[0], rows[1:]
    blocks = len(header) // BLOCK
    last_cost = 0.0
    for b in range(blocks):
        cost_col = b * BLOCK + 4
        first = parse_idle(data[0][cost_col])
        for level, row in enumerate(data):
            if cost_col < len(row) and row[cost_col]:
                row[cost_col] = idle_text(first * growth ** level)
                last_cost = parse_idle(row[cost_col])
    with table.open("w", newline="") as out:
        csv.writer(out, lineterminator="\n").writerows([header] + data)

    game_data = table.parents[2] / "game_data.json"
    tree = json.loads(game_data.read_text())
    complete = 2 * last_cost
    exponent = int(math.floor(math.log10(complete)))
    for outer in tree["outerRunList"]:
        for run in outer["runDataList"]:
            if run["runId"] == run_id:
                run["completeCost"] = {"m_value": round(complete / 10 ** exponent, 2),
                                       "m_exponent": exponent}
    game_data.write_text(json.dumps(tree, indent=2) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
