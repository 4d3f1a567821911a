#!/usr/bin/env python3
"""Kill soak: plays one save with carlot-sim, kills the simulator with SIGKILL at random moments
and resumes it from the same file, again and again. After every kill it reads what the file
holds and checks that the level index, the run id and the cash agree with each other:

- the level index never goes back, and the run id is the run that level index plays (the runs
  in the order of the game data, wrapping around; the save starts fresh on the first run);
- when the level index went up since the last look and the run it names is played for the first
  time, the cash is the new run's (a hand-over takes every coin away): below the completion cost
  of the run that was left, which a fresh run takes far longer than one kill interval to earn.
  (On later visits the runs' records are complete and a run is over in about a minute, so the
  cash tells nothing there; the run id and level index still must agree.)

Exit status 0 when every look was consistent, 1 on the first inconsistency (it is printed), 2 on
bad use. Example (release build, a few minutes):
    python3 tools/kill_soak.py --sim build/release/carlot-sim --kills 300
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def idle_number(value):
    """An idle number {"m_value", "m_exponent"} (or its text form "4.5E8") as a float."""
    if isinstance(value, dict):
        return float(value["m_value"]) * 10.0 ** int(value["m_exponent"])
    return float(value)


def run_order(data):
    with open(os.path.join(data, "game_data.json")) as f:
        tree = json.load(f)
    order = []
    for outer in tree["outerRunList"]:
        for run in outer["runDataList"]:
            order.append((run["runId"], idle_number(run["completeCost"])))
    return order


def read_save(path):
    """(run id, level index, cash) as the file holds them; None before the first save."""
    if not os.path.exists(path):
        return None
    db = sqlite3.connect(path, timeout=5.0)
    try:
        rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
    except sqlite3.OperationalError:
        return None  # no table yet: killed before the first save
    finally:
        db.close()
    cash_text = rows.get("resource_amount_Cash")
    cash = idle_number(json.loads(cash_text)) if cash_text else None
    return rows.get("run_id_key", "r0"), int(rows.get("level", 0)), cash


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(ROOT, "build/release/carlot-sim"))
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    parser.add_argument("--min-delay", type=float, default=0.02, help="seconds, wall clock")
    parser.add_argument("--max-delay", type=float, default=0.5, help="seconds, wall clock")
    parser.add_argument("--play", default="direct", choices=("direct", "screens"),
                        help="how the simulator plays (direct goes round the runs quickest)")
    parser.add_argument("--save", help="the save file (default: a new one in a temp folder)")
    parser.add_argument("--fresh-every", type=int, default=0,
                        help="start a new save after this many kills (0: one save throughout), "
                             "so first visits of the runs and their hand-overs come back")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        print(f"kill_soak: no simulator at {args.sim}", file=sys.stderr)
        return 2

    order = run_order(args.data)
    folder = tempfile.mkdtemp(prefix="carlot_kill_soak_")
    save = args.save or os.path.join(folder, "prefs.sqlite")
    rng = random.Random(args.seed)
    last = (order[0][0], 0, None)
    switches = 0
    started = time.monotonic()
    saves = 1
    for kill in range(1, args.kills + 1):
        if args.fresh_every > 0 and kill > 1 and (kill - 1) % args.fresh_every == 0:
            saves += 1
            save = os.path.join(folder, f"prefs_{saves}.sqlite")
            last = (order[0][0], 0, None)
        command = [args.sim, "--prefs", save, "--data", args.data, "--quiet",
                   "--minutes", "100000", "--play", args.play, "--seed", str(args.seed + kill)]
        sim = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(rng.uniform(args.min_delay, args.max_delay))
        if sim.poll() is not None:
            print(f"kill_soak: the simulator ended by itself (status {sim.returncode}): "
                  f"{sim.stderr.read().decode(errors='replace').strip()}", file=sys.stderr)
            return 1
        sim.send_signal(signal.SIGKILL)
        sim.wait()
        sim.stderr.close()

        seen = read_save(save)
        if seen is None:
            continue
        run_id, level, cash = seen
        expected = order[level % len(order)][0]
        problem = None
        if level < last[1]:
            problem = f"the level index went back from {last[1]} to {level}"
        elif run_id != expected:
            problem = f"level index {level} plays {expected}, but the run id is {run_id}"
        elif level > last[1] and level < len(order) and cash is not None:
            left_cost = order[(level - 1) % len(order)][1]
            if cash >= left_cost:
                problem = (f"cash {cash:.4g} on {run_id} after the hand-over still covers the "
                           f"completion cost {left_cost:.4g} of the run that was left")
        if problem:
            print(f"kill {kill}: inconsistent save ({run_id}, level {level}, cash {cash}): "
                  f"{problem} (the saves are in {folder})")
            return 1
        switches += level - last[1]
        last = seen

    minutes = (time.monotonic() - started) / 60.0
    cash = f"{last[2]:.4g}" if last[2] is not None else "none"
    print(f"kill soak: {args.kills} kills on {saves} save(s), {switches} run switches, last look "
          f"{last[0]} at level {last[1]} with cash {cash}; consistent every time "
          f"({minutes:.1f} min)")
    shutil.rmtree(folder, ignore_errors=True)  # an inconsistent save is kept for a look
    return 0


if __name__ == "__main__":
    sys.exit(main())
