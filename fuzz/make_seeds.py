#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from the shipped data
folder and a real save, a preference file written by `carlot-sim --prefs FILE`.

    build/release/carlot-sim --minutes 25 --quiet --prefs /tmp/save.sqlite
    python3 fuzz/make_seeds.py /tmp/save.sqlite

Seeds are kept small (a few KB per target): large shipped files are cut down to a part of
the same form. The byte layouts follow the targets: fuzz::InputParts takes strings from the
front (ended by a backslash and one more character) and numbers and flags from the back."""

import json
import os
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def shipped(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def compact(value):
    return json.dumps(value, separators=(",", ":")).encode()


def string_part(data):
    """A piece read by InputParts::TakeString: backslashes doubled, then the end mark."""
    return data.replace(b"\\", b"\\\\") + b"\\ "


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read_save(path):
    """The save's values as (key, type, value) rows."""
    with sqlite3.connect(path) as db:
        return list(db.execute("SELECT key, type, value FROM prefs ORDER BY key"))


def registry_value(kind, value):
    if kind == "float":
        return repr(float(value))
    return str(value)


def tiny_database(rows, wal):
    """A preference file of 512-byte pages holding `rows`, with or without its log."""
    path = "/tmp/carlot_seed.sqlite"
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
               "WITHOUT ROWID")
    if wal:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_autocheckpoint=0")
    db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", rows)
    db.commit()
    main = open(path, "rb").read()
    log = open(path + "-wal", "rb").read() if wal and os.path.exists(path + "-wal") else b""
    db.close()
    return main, log


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    save = read_save(sys.argv[1])
    small = [r for r in save if r[0] in ("level", "run_id_key", "resource_amount_Cash",
                                          "SessionCount", "Sound")]
    record = next(v for k, t, v in save if k.startswith("game_pref_key_"))
    cash = next(v for k, t, v in save if k == "resource_amount_Cash")

    write("idle_number_text", "prices", string_part(b"1.5E3") + b"2.4E4")
    write("idle_number_text", "plain_and_fraction", string_part(b"250") + b".5")
    write("idle_number_text", "edges", string_part(b"9.99E2042") + b"-3E-5")

    registry = {"data": [{"prefKey": k, "prefType": t, "value": registry_value(t, v)}
                         for k, t, v in save if not k.startswith("game_pref_key_")]}
    write("pref_import", "real_save", compact(registry))
    write("pref_import", "unknown_type",
          compact({"data": [{"prefKey": "a", "prefType": "bool", "value": "1"}]}))

    write("stored_record", "progress_record", record.encode() + b"\x00")
    write("stored_record", "balance_text", cash.encode() + b"\x02\x01")
    write("stored_record", "balance_int", b"\x00\x00\x01\x00\x00\x01")

    write("upgrade_table", "r0", shipped("CSVs/o0/r0_upgrades.csv"))
    defaults = json.loads(shipped("remote_defaults.json"))
    tasks = next(e for e in defaults["RemoteConfigList"] if e["Key"] == "task_csv")["Value"]
    write("task_table", "local_r0", "\n".join(tasks[:14]).encode())
    write("task_table", "bars", "|".join([tasks[0]] + tasks[27:33]).encode())

    published = {"tip_chance_v0.1.0": 25, "camera_scroll_speed_v0.1.0_os_android": "0.02",
                 "s_handler_multiplier_v0.0.9": 2.5, "task_csv_v0.1.0": "\n".join(tasks[:4])}
    write("remote_settings", "published", compact(published) + b"\x01")
    small_defaults = {"RemoteConfigList": [e for e in defaults["RemoteConfigList"]
                                           if e["Key"] != "task_csv"]}
    write("remote_settings", "local_defaults", compact(small_defaults) + b"\x00")

    for index, name in enumerate(["game_data.json", "runs/run_base.json", "runs/stations.json",
                                  "templates.json", "offer_base.json", "task_sprites.json"]):
        write("game_data", os.path.basename(name).split(".")[0],
              compact(json.loads(shipped(name))) + bytes([index]))

    write("lot_layout", "r0", compact(json.loads(shipped("runs/r0/layout.json"))))
    roads = json.loads(shipped("runs/r0/roads.json"))
    write("roads", "r0", compact(roads))
    looks = json.loads(shipped("vehicles/vehicle_looks.json"))
    looks["configs"] = looks["configs"][:1]
    write("vehicle_looks", "first_model", compact(looks))

    for wal in (False, True):
        database, log = tiny_database(small, wal)
        write("sqlite_store", "with_log" if wal else "checkpointed",
              string_part(b"r2") + string_part(database) + log)
    write("sqlite_store", "no_file", string_part(b"") + string_part(b""))

    write("sim_command_line", "play",
          b"".join(string_part(a) for a in [b"--seed", b"9", b"--minutes", b"4", b"--quiet"]))
    write("sim_command_line", "report",
          b"".join(string_part(a) for a in [b"--report", b"r.html", b"--seeds", b"1..3",
                                            b"--jobs", b"2"]))

    store = {k: {"type": t, "value": v} for k, t, v in save}
    write("game_save", "real_save", compact(store))

    files = ["game_data.json", "runs/run_base.json", "runs/stations.json", "runs/r0/layout.json",
             "runs/r0/roads.json", "CSVs/o0/r0_upgrades.csv"]
    for index, name in enumerate(files):
        text = shipped(name)
        if name.endswith(".json"):
            text = compact(json.loads(text))
        write("data_folder", name.split(".")[0].replace("/", "_"), text + b"\x00" + bytes([index]))


if __name__ == "__main__":
    main()
