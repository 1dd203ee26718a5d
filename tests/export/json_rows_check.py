#!/usr/bin/python3
# --json --all on a table of more rows than the report's 845 slots, with
# repeats, ToDo rows (one not listed) and a task file: one object a row and
# one a task, with the fields and types agendo(1) gives, status 0 and no
# limit warning. Without --all the lines stay the report's items, cut at
# the limit with its warning.
#
# usage: json_rows_check.py AGENDO MKAPPDB
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

from checks import check, failures

AGENDO, MKAPPDB = sys.argv[1:3]
# No settings file of the machine's users changes the exports.
os.environ["AGENDO_SETTINGS"] = ""
APPOINTMENTS = 900
FIRST = datetime.date(2025, 1, 1)
LIMIT = "Appointment Limit Exceeded"
DATE = re.compile(r"^\d{4}-\d\d-\d\d$")
TIME = re.compile(r"^\d\d:\d\d$")
ROW = {"record": int, "kind": str, "date": str, "last_date": (str, type(None)), "repeat": int,
       "repeat_name": (str, type(None)), "start": (str, type(None)), "duration": int,
       "end": (str, type(None)), "text": str, "marks": list, "note": list,
       "priority": (str, type(None))}
TASK = {"kind": str, "due": str, "text": str, "label": str, "status": str,
        "priority": (str, type(None)), "note": list}
def description():
    lines = ["table | codepage=850"]
    for i in range(APPOINTMENTS):
        day = FIRST + datetime.timedelta(days=i // 3)
        lines.append("appt | %s | %d:%02d | 30 | - | Row %03d" % (day, 8 + i % 3, 15, i))
    lines += [
        "appt | 2025-02-03 | - | 0 | H | Caf\\x82 holiday",
        "repeat | 2024-12-02 | 2025-06-30 | weekly | 9:00 | 60 | A | Team meeting",
        "repeat | 2024-10-31 | ~ | monthly | 12:00 | 30 | - | Month end",
        "todo | 2025-01-08 | H | - | Call the bank | BANK",
        "todo | 2025-01-09 | L | X | A ToDo not listed",
        "todo | 2031-05-01 | M | - | Far ahead",
        "note | BANK | Ask for the statement.",
        "task | File the tax return | 2025-01-10 | HOME | -",
        "tasknote | Bring the receipts.",
        "task | Book the flights | 2025-01-11 | WORK",
    ]
    return "\n".join(lines) + "\n"


def agendo(folder, *args):
    r = subprocess.run([AGENDO, "/C", "APP.DB", "/T", "TASKS.RTM", *args, "--json", "-"],
                       cwd=folder, capture_output=True, stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")


def typed(obj, fields):
    return list(obj) == list(fields) and all(isinstance(obj[k], t) for k, t in fields.items())


def check_rows(objects):
    rows = [o for o in objects if "record" in o]
    tasks = [o for o in objects if o.get("kind") == "task"]
    check(len(objects) == APPOINTMENTS + 6 + 2, "one object a row and a task: %d" % len(objects))
    check(len(rows) == APPOINTMENTS + 6 and len(tasks) == 2, "%d rows, %d tasks" % (len(rows), len(tasks)))
    for o in rows:
        check(typed(o, ROW), "a row's fields and types: %s" % o)
        check(DATE.match(o["date"]) and all(TIME.match(o[k]) for k in ("start", "end") if o[k]),
              "a row's date and times: %s" % o)
    for o in tasks:
        check(typed(o, TASK), "a task's fields and types: %s" % o)
    texts = {o["text"]: o for o in objects}
    check(all("Row %03d" % i in texts for i in range(APPOINTMENTS)), "every appointment row")
    first = texts["Row 000"]
    check((first["record"], first["kind"], first["date"], first["start"], first["duration"],
           first["end"], first["repeat_name"]) == (0, "appointment", "2025-01-01", "08:15", 30,
                                                   "08:45", "none"), "a row: %s" % first)
    holiday = texts.get("Café holiday", {})
    check((holiday.get("start"), holiday.get("marks")) == (None, ["holiday"]),
          "an untimed row in code page 850: %s" % holiday)
    team = texts["Team meeting"]
    check((team["record"], team["kind"], team["last_date"], team["repeat"], team["repeat_name"],
           team["marks"]) == (1, "repeat", "2025-06-30", 2, "weekly", ["A"]), "a repeat: %s" % team)
    check(texts["Month end"]["repeat_name"] == "monthly", "an open repeat")
    bank = texts["Call the bank"]
    check((bank["record"], bank["kind"], bank["priority"], bank["note"], bank["repeat"]) ==
          (2, "todo", "H", ["Ask for the statement."], 0), "a ToDo row: %s" % bank)
    check(texts["A ToDo not listed"]["repeat"] != 0, "a ToDo row the report does not list")
    check(texts["Far ahead"]["date"] == "2031-05-01", "a ToDo row past the span")
    tax = texts["File the tax return"]
    check((tax["due"], tax["label"], tax["status"], tax["note"]) ==
          ("2025-01-10", "HOME", "done", ["Bring the receipts."]), "a task: %s" % tax)
    check(texts["Book the flights"]["status"] == "open", "an open task")


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "table.txt")
        with open(path, "w") as f:
            f.write(description())
        r = subprocess.run([MKAPPDB, path, folder], capture_output=True)
        assert r.returncode == 0, r.stderr.decode()

        status, out, err = agendo(folder, "--all")
        check(status == 0, "--json --all: status %d %s" % (status, err))
        check(LIMIT not in out + err, "--json --all gives no limit warning")
        check_rows([json.loads(line) for line in out.splitlines()])

        # The report's items over the same rows: cut at the limit, with the warning.
        status, out, err = agendo(folder, "/B", "01/01/25", "/E", "12/31/25")
        listed = [json.loads(line) for line in out.splitlines()]
        check(status == 0 and LIMIT in out + err, "the listing's limit warning: %d" % status)
        check(len(listed) <= 845 and all("record" not in o and "flags" in o for o in listed),
              "without --all the report's items: %d" % len(listed))
    print("%d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
