#!/usr/bin/python3
# The repeats of --ics against agendo's own report: for every span, the
# occurrences an independent expander (recurring-ical-events) gives for the
# exported calendar are exactly the repeat lines of the report over that
# span, and the --json lines of that span list the same items.
#
# usage: repeats_check.py AGENDO MKAPPDB   (exit 77: the Python modules are missing)
import datetime
import json
import os
import random
import re
import subprocess
import sys
import tempfile

try:
    import icalendar
    import recurring_ical_events
except ImportError:
    sys.exit(77)

AGENDO, MKAPPDB = sys.argv[1], sys.argv[2]
# No settings file of the machine's users changes the reports.
os.environ["AGENDO_SETTINGS"] = ""
D = datetime.date
TYPES = {1: "daily", 2: "weekly", 3: "monthly", 4: "yearly", 5: "biweekly", 6: "weekday"}

# Rows picked for the edges where rules and the report's stepping differ:
# month ends, 29 February, the fifth weekday, the first and last years.
EDGES = [
    (D(1992, 2, 29), D(2010, 12, 31), 4, "9:00"),    # yearly from 29 February
    (D(1900, 2, 28), D(1905, 1, 1), 4, "9:00"),      # 1900 has no 29 February
    (D(2076, 2, 29), None, 4, "9:00"),               # on to the end of 2078
    (D(1995, 1, 31), D(1996, 12, 31), 3, "10:00"),   # monthly on the 31st
    (D(1995, 1, 30), D(1996, 12, 31), 3, "10:15"),   # monthly on the 30th
    (D(1995, 1, 29), D(1996, 12, 31), 3, "10:30"),   # the 29th, a leap year after
    (D(1992, 1, 30), D(1993, 12, 31), 6, "11:00"),   # the fifth Thursday
    (D(1992, 1, 14), D(1992, 12, 31), 6, "11:15"),   # the second Tuesday
    (D(1992, 3, 31), D(1993, 12, 31), 6, "11:30"),   # the fifth Tuesday from a 31st
    (D(1900, 1, 1), D(1900, 4, 1), 1, "7:00"),       # the first day of the range
    (D(2078, 10, 1), None, 1, "23:30"),              # daily into the last day
    (D(2078, 6, 3), None, 5, "8:00"),                # fortnightly to the end
    (D(2078, 12, 31), None, 2, "8:00"),              # one date, the very last
    (D(1999, 12, 31), D(2001, 1, 1), 3, "-"),        # no time: all day
]
SPANS = [
    (D(1996, 2, 1), D(1996, 3, 31)), (D(2000, 2, 1), D(2000, 3, 31)),
    (D(1900, 1, 1), D(1900, 3, 31)), (D(1905, 2, 1), D(1905, 3, 31)),
    (D(1995, 1, 1), D(1995, 12, 31)), (D(1996, 1, 1), D(1996, 12, 31)),
    (D(1992, 1, 1), D(1992, 12, 31)), (D(1993, 1, 1), D(1993, 12, 31)),
    (D(2078, 10, 1), D(2078, 12, 31)), (D(2076, 2, 1), D(2076, 4, 30)),
    (D(1999, 12, 1), D(2000, 2, 29)),
]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, check=False, **kw)


def random_rows(rng, count):
    rows = []
    for _ in range(count):
        first = D(1900, 1, 1) + datetime.timedelta(days=rng.randrange(65379))
        if rng.random() < 0.3:  # a month end
            nxt = D(first.year + (first.month == 12), first.month % 12 + 1, 1)
            first = nxt - datetime.timedelta(days=rng.randrange(1, 4))
        years = rng.choice([0, 1, 2, 5, 20])
        last = None if rng.random() < 0.1 else first + datetime.timedelta(
            days=rng.randrange(1, 365 * years + 60))
        if last is not None and last > D(2078, 12, 31):
            last = None
        start = "-" if rng.random() < 0.05 else "%d:%02d" % (rng.randrange(24), rng.randrange(0, 60, 5))
        rows.append((first, last, rng.randrange(1, 7), start))
    return rows


def description(rows):
    lines = []
    for n, (first, last, kind, start) in enumerate(rows):
        lines.append("repeat | %s | %s | %s | %s | 45 | - | R%04d %s" % (
            first.isoformat(), last.isoformat() if last else "~", TYPES[kind], start, n, TYPES[kind]))
    return "\n".join(lines) + "\n"


def option_date(d):
    return "%d/%d/%d" % (d.month, d.day, d.year)


def report_items(folder, begin, end):
    """(tag, date, time) of each repeat line of the report over the span."""
    out = os.path.join(folder, "SPAN.RPT")
    r = run([AGENDO, "/C", "APP.DB", "/B", option_date(begin), "/E", option_date(end),
             "/F", out], cwd=folder, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr.decode()
    assert b"Limit Exceeded" not in r.stderr, "span too full for the report: %s" % begin
    items, day = set(), None
    months = {m: i for i, m in enumerate(
        "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}
    for line in open(out, encoding="cp437"):
        m = re.match(r"^([ \d]\d)-([A-Z][a-z]{2})-(\d\d) ", line)
        if m:
            yy = int(m.group(3))
            year = next(y for y in range(begin.year, end.year + 1) if y % 100 == yy)
            day = D(year, months[m.group(2)], int(m.group(1)))
        m = re.match(r"^   (\d\d):(\d\d)([ap]) .*?(R\d{4})", line)
        if m:
            hour = int(m.group(1)) % 12 + (12 if m.group(3) == "p" else 0)
            items.add((m.group(4), day, "%02d:%s" % (hour, m.group(2))))
    return items


def json_items(folder, begin, end):
    r = run([AGENDO, "/C", "APP.DB", "/B", option_date(begin), "/E", option_date(end),
             "--json", "-"], cwd=folder, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr.decode()
    items = set()
    for line in r.stdout.decode().splitlines():
        o = json.loads(line)
        if o["kind"] == "appointment":
            assert "repeat" in o["flags"], o
            items.add((o["text"][:5], D.fromisoformat(o["date"]), o["start"]))
    return items


def exported_items(calendar, begin, end):
    items = set()
    for ev in recurring_ical_events.of(calendar).between(begin, end + datetime.timedelta(days=1)):
        start = ev["DTSTART"].dt
        tag = str(ev["SUMMARY"])[:5]
        if isinstance(start, datetime.datetime):
            item = (tag, start.date(), start.strftime("%H:%M"))
        else:
            item = (tag, start, "00:00")  # the report lists it at 12:00a
        if begin <= item[1] <= end:  # not one from the day before that runs into the span
            items.add(item)
    return items


def check_table(folder, rows, spans):
    with open(os.path.join(folder, "rows.txt"), "w") as f:
        f.write(description(rows))
    r = run([MKAPPDB, os.path.join(folder, "rows.txt"), folder])
    assert r.returncode == 0, r.stderr.decode()
    ics = os.path.join(folder, "all.ics")
    r = run([AGENDO, "/C", "APP.DB", "--all", "--ics", ics], cwd=folder, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr.decode()
    calendar = icalendar.Calendar.from_ical(open(ics, "rb").read())
    events = calendar.walk("VEVENT")
    assert len(events) == len(rows), (len(events), len(rows))
    failures = 0
    for begin, end in spans:
        want = report_items(folder, begin, end)
        got = exported_items(calendar, begin, end)
        if want != got:
            failures += 1
            print("span %s..%s: only in the report %s, only in the export %s" % (
                begin, end, sorted(want - got)[:8], sorted(got - want)[:8]))
        listed = json_items(folder, begin, end)
        if listed != want:
            failures += 1
            print("span %s..%s: --json differs from the report: %s" % (
                begin, end, sorted(listed ^ want)[:8]))
    return failures


def main():
    rng = random.Random(20250106)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        edges = os.path.join(tmp, "edges")
        os.mkdir(edges)
        failures += check_table(edges, EDGES, SPANS)
        # A mass of random repeats, looked at around the dates of some rows.
        mass = os.path.join(tmp, "mass")
        os.mkdir(mass)
        rows = random_rows(rng, 400)
        spans = []
        for first, last, _, _ in rng.sample(rows, 20):
            at = rng.choice([first, last or D(2078, 12, 31)])
            begin = max(D(1900, 1, 1), at - datetime.timedelta(days=rng.randrange(40)))
            spans.append((begin, min(D(2078, 12, 31), begin + datetime.timedelta(days=rng.randrange(20, 70)))))
        failures += check_table(mass, rows, spans)
    print("%d failing spans" % failures)
    return 1 if failures else 0


sys.exit(main())
