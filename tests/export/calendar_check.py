#!/usr/bin/python3
# --ics and --json on a small table (calendar.txt) against independent
# parties: python3-icalendar parses the file, khal imports it and lists the
# week as the report does, jq reads the JSON lines.
#
# usage: calendar_check.py AGENDO MKAPPDB DESCRIPTION   (exit 77: a party is missing)
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from checks import check, failures, khal_config

try:
    import icalendar
    import recurring_ical_events
except ImportError:
    sys.exit(77)
if not shutil.which("khal") or not shutil.which("jq"):
    sys.exit(77)

AGENDO, MKAPPDB, DESCRIPTION = sys.argv[1:4]
# No settings file of the machine's users changes the reports.
os.environ["AGENDO_SETTINGS"] = ""
WEEK = ["/B", "1/6/2025", "/D", "7", "/T", "TASKS.RTM"]
def agendo(folder, *args):
    r = subprocess.run([AGENDO, "/C", "APP.DB", *args], cwd=folder, capture_output=True,
                       stdin=subprocess.DEVNULL)
    assert r.returncode == 0, (args, r.stderr.decode())
    return r


def components(cal):
    return cal.walk("VEVENT") + cal.walk("VTODO")


def by_summary(cal):
    return {str(c["SUMMARY"]): c for c in components(cal)}


def report_items(path):
    """(date, start, end, text) of the appointments of a report file."""
    items, day = set(), None
    for line in open(path, encoding="cp850"):
        m = re.match(r"^([ \d]\d-[A-Z][a-z]{2}-\d\d) [A-Z][a-z]{2} (.*)", line[:74])
        if m:
            day = datetime.datetime.strptime(m.group(1).strip(), "%d-%b-%y").date()
            if m.group(2).strip() and "*****" not in m.group(2):
                items.add((day, "", "", m.group(2).strip()))
            continue
        m = re.match(r"^   (\d\d:\d\d[ap]) - (\d\d:\d\d[ap]) (.*)", line[:74])
        if m:
            hhmm = [datetime.datetime.strptime(t + "m", "%I:%M%p").strftime("%H:%M")
                    for t in m.group(1, 2)]
            items.add((day, hhmm[0], hhmm[1], m.group(3).strip()))
    return items


def check_file_format(raw):
    check(raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "CR LF line ends")
    for line in raw.split(b"\r\n"):
        check(len(line) <= 75, "folded at 75 octets: %r" % line)
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            check(False, "a folded line splits a UTF-8 character: %r" % line)


def check_week(folder, cal):
    check("agendo" in str(cal["PRODID"]), "PRODID names agendo")
    uids = [str(c["UID"]) for c in components(cal)]
    check(len(uids) == len(set(uids)), "UIDs unique: %s" % uids)
    check(all("DTSTAMP" in c for c in components(cal)), "every component has DTSTAMP")
    s = by_summary(cal)
    check('Breakfast, with; the "team" \\ all' in s, "texts escaped: %s" % list(s))
    check("Smørrebrød at Café" in s, "code page 850 text as Unicode: %s" % list(s))
    night = s["Night run past midnight"]
    check(night["DTEND"].dt == datetime.datetime(2025, 1, 7, 1, 0), "end on the next day")
    check(night["STATUS"] == "TENTATIVE", "? mark")
    check(night["DESCRIPTION"] == "ø" * 45 + "\nRestart it if it Ø stops.", "note: %r" % night["DESCRIPTION"])
    check("A" in night["CATEGORIES"].to_ical().decode(), "A mark")
    holiday = s["Public holiday"]
    check(holiday["DTSTART"].dt == datetime.date(2025, 1, 6), "all day")
    check(holiday["TRANSP"] == "TRANSPARENT" and b"Holiday" in holiday["CATEGORIES"].to_ical(),
          "holiday")
    bank = s["Call the bank"]
    check(bank["DUE"].dt == datetime.date(2025, 1, 8) and bank["PRIORITY"] == 1
          and bank["DESCRIPTION"] == "Ask for the statement.", "ToDo row")
    tax = s["File the tax return"]
    check(tax["STATUS"] == "COMPLETED" and b"HOME" in tax["CATEGORIES"].to_ical()
          and tax["DESCRIPTION"] == "Bring the receipts.", "done task")
    check("STATUS" not in s["Book the flights"], "open task")
    check("Outside the week" not in s and "@ Annual review" not in s and "A ToDo not listed" not in s and "Month end" not in s,
          "the week only")


def check_khal(folder, ics, report):
    home = os.path.join(folder, "khal")
    os.makedirs(os.path.join(home, "cal"))
    with open(os.path.join(home, "config"), "w") as f:
        f.write(khal_config(home + "/cal", "agendo", home))
    khal = ["khal", "-c", os.path.join(home, "config")]
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
    r = subprocess.run(khal + ["import", "--batch", ics], capture_output=True, env=env)
    check(r.returncode == 0, "khal import: %s" % r.stderr.decode())
    r = subprocess.run(khal + ["list", "--format", "{start-date}|{start-time}|{end-time}|{title}",
                               "--day-format", "", "2025-01-06", "7d"], capture_output=True, env=env)
    listed = set()
    for line in r.stdout.decode().splitlines():
        date, start, end, title = line.split("|", 3)
        listed.add((datetime.date.fromisoformat(date), start, end, title))
    check(len(report) >= 6, "the week's report: %s" % sorted(report))
    check(listed == report, "khal list equals the report: only khal %s, only the report %s" % (
        sorted(listed - report), sorted(report - listed)))


def check_json(folder):
    path = os.path.join(folder, "week.json")
    agendo(folder, *WEEK, "/L", "--json", path)
    r = subprocess.run(["jq", "-c", ".", path], capture_output=True)
    check(r.returncode == 0, "jq reads the lines: %s" % r.stderr.decode())
    lines = open(path, encoding="utf-8").read().splitlines()
    for line in lines:
        r = subprocess.run([sys.executable, "-m", "json.tool"], input=line.encode(), capture_output=True)
        check(r.returncode == 0, "json.tool reads %s" % line)
    items = [json.loads(line) for line in lines]
    kinds = [(o["date"], o["kind"], o["text"]) for o in items]
    check(kinds[:3] == [("2025-01-06", "untimed", "Public holiday"),
                        ("2025-01-06", "appointment", 'Breakfast, with; the "team" \\ all'),
                        ("2025-01-06", "appointment", "Team meeting")], "the report's order: %s" % kinds[:3])
    night = next(o for o in items if o["text"] == "Night run past midnight")
    check((night["start"], night["end"], night["flags"]) == ("23:30", "01:00", ["note", "A", "unconfirmed"]),
          "times and flags: %s" % night)
    check(night["note"] == ["ø" * 45, "Restart it if it Ø stops."], "note lines")
    tax = next(o for o in items if o["kind"] == "task" and o["text"] == "File the tax return")
    check((tax["label"], tax["status"]) == ("HOME", "done"), "task: %s" % tax)
    bank = next(o for o in items if o["kind"] == "todo")
    check((bank["text"], bank["priority"]) == ("Call the bank", "H"), "ToDo: %s" % bank)
    ahead = items[-1]
    check((ahead["kind"], ahead["date"], ahead["text"]) == ("look-ahead", "2025-01-20", "@ Annual review"),
          "look-ahead item last, with its own date: %s" % ahead)


def check_time_zone(folder, floating):
    path = os.path.join(folder, "zoned.ics")
    agendo(folder, *WEEK, "--ics", path, "--tz", "Europe/Berlin")
    cal = icalendar.Calendar.from_ical(open(path, "rb").read())
    check([str(z["TZID"]) for z in cal.walk("VTIMEZONE")] == ["Europe/Berlin"], "one VTIMEZONE")
    day = (datetime.date(2025, 1, 6), datetime.date(2025, 2, 28))

    def occurrences(c):
        out = set()
        for ev in recurring_ical_events.of(c).between(*day):
            t = ev["DTSTART"].dt
            if isinstance(t, datetime.datetime):
                out.add((str(ev["SUMMARY"]), t.replace(tzinfo=None), str(t.tzinfo) if t.tzinfo else None))
        return out

    zoned = occurrences(cal)
    check({(s, t) for s, t, _ in zoned} == {(s, t) for s, t, _ in occurrences(floating)},
          "the same local times with --tz")
    check(all(z and "Berlin" in z for _, _, z in zoned), "times in the zone")


def main():
    with tempfile.TemporaryDirectory() as folder:
        r = subprocess.run([MKAPPDB, DESCRIPTION, folder], capture_output=True)
        assert r.returncode == 0, r.stderr.decode()
        week = os.path.join(folder, "week.ics")
        agendo(folder, *WEEK, "--ics", week)
        raw = open(week, "rb").read()
        check_file_format(raw)
        cal = icalendar.Calendar.from_ical(raw)
        check_week(folder, cal)
        agendo(folder, *WEEK, "/F", "WEEK.RPT")
        check_khal(folder, week, report_items(os.path.join(folder, "WEEK.RPT")))

        everything = [os.path.join(folder, n) for n in ("all1.ics", "all2.ics")]
        for path in everything:
            agendo(folder, "/T", "TASKS.RTM", "--all", "--ics", path)
        first, second = (icalendar.Calendar.from_ical(open(p, "rb").read()) for p in everything)
        uids = [{str(c["UID"]): str(c["SUMMARY"]) for c in components(x)} for x in (first, second)]
        check(uids[0] == uids[1], "UIDs stable across exports")
        check(len(uids[0]) == len(components(first)) == 14, "every row and task once: %s" % uids[0])
        check({str(c["UID"]) for c in components(cal)} <= set(uids[0]), "a week's UIDs are those of --all")
        rule = by_summary(first)["Month end"]["RRULE"].to_ical().decode()
        # UNTIL is the end of the last date.
        check(rule == "FREQ=MONTHLY;UNTIL=20781231T235959;BYMONTHDAY=31", "monthly to 2078: " + rule)
        check_json(folder)
        check_time_zone(folder, cal)
    print("%d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
