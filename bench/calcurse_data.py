#!/usr/bin/python3
"""The rows of `agendo --all --json` (standard input) as a calcurse data
folder: its `apts` and `todo` files and the notes they name, for the
benchmark that times `calcurse -D DIR -xical` beside `agendo --all --ics`.

    calcurse_data.py DIR < rows.json

A repeat's type becomes calcurse's period (a monthly repeat on a weekday,
which calcurse 4.7 cannot write, becomes monthly); a task of the task file
is left out, as calcurse has none of its fields.
"""
import datetime
import hashlib
import json
import os
import sys

PERIODS = {"daily": "1D", "weekly": "1W", "fortnightly": "2W", "monthly": "1M",
           "monthly-weekday": "1M", "yearly": "1Y"}


def us_date(iso):
    y, m, d = iso.split("-")
    return f"{m}/{d}/{y}"


def note_ref(folder, lines):
    if not lines:
        return ""
    text = "\n".join(lines) + "\n"
    name = hashlib.sha1(text.encode()).hexdigest()
    path = os.path.join(folder, "notes", name)
    if not os.path.exists(path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return ">" + name + " "


def appointment(folder, row):
    date = row["date"]
    period = PERIODS.get(row["repeat_name"] or "") if row["kind"] == "repeat" else None
    rule = ""
    if period:
        rule = "{" + period + (f" -> {us_date(row['last_date'])}" if row["last_date"] else "") + "} "
    note = note_ref(folder, row["note"])
    text = row["text"].replace("\n", " ")
    if row["start"] is None:
        return f"{us_date(date)} [1] {rule}{note}{text}"
    start = datetime.datetime.fromisoformat(f"{date}T{row['start']}")
    end = start + datetime.timedelta(minutes=row["duration"])
    return (f"{start:%m/%d/%Y @ %H:%M} -> {end:%m/%d/%Y @ %H:%M} {rule}{note}|{text}")


def main():
    folder = sys.argv[1]
    os.makedirs(os.path.join(folder, "notes"), exist_ok=True)
    apts, todos = [], []
    for line in sys.stdin:
        row = json.loads(line)
        if row["kind"] in ("appointment", "repeat") and row["date"]:
            apts.append(appointment(folder, row))
        elif row["kind"] == "todo":
            priority = {"H": 1, "M": 5, "L": 9}.get(row["priority"], 0)
            todos.append(f"[{priority}]{note_ref(folder, row['note'])}{row['text']}")
    with open(os.path.join(folder, "apts"), "w", encoding="utf-8") as f:
        f.write("".join(a + "\n" for a in apts))
    with open(os.path.join(folder, "todo"), "w", encoding="utf-8") as f:
        f.write("".join(t + "\n" for t in todos))
    print(f"{len(apts)} appointments, {len(todos)} to-dos")


main()
