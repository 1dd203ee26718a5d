#!/usr/bin/python3
# --ics in readers that ignore parts of RFC 5545 (khal, calcurse) and in
# full ones (python3-icalendar, recurring-ical-events): a timed appointment
# without a duration lasts no time (DURATION:PT0S: khal takes a DTEND equal
# to DTSTART as an hour, calcurse skips both forms), a reminder of the report carries a
# VALARM at its start, a rule's UNTIL is the end of its last date (khal
# keeps the last date of a series before 1902), every DTSTART is a date of
# its rule, and a yearly repeat from 29 February is 1 March's rule with
# 29 February as an RDATE, so that calcurse, which skips RDATE, loses that
# one date only.
#
# usage: readers_check.py AGENDO MKAPPDB   (exit 77: a party is missing)
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

from checks import check, failures, khal_config

try:
    import icalendar
    import recurring_ical_events
    from dateutil import rrule
except ImportError:
    sys.exit(77)
if not shutil.which("khal") or not shutil.which("calcurse"):
    sys.exit(77)

AGENDO, MKAPPDB = sys.argv[1:3]
D = datetime.date
DESCRIPTION = b"""appt | 2025-01-06 | 9:00 | 0 | - | No duration
appt | 2025-01-07 | 10:00 | 30 | - | Dentist !
repeat | 1992-02-29 | 2010-12-31 | yearly | 9:00 | 60 | - | Leap day
repeat | 1901-01-07 | 1901-03-25 | weekly | 23:30 | 30 | - | Old weekly
repeat | 1999-01-31 | 1999-12-31 | monthly | 8:00 | 15 | - | Month end
"""
LEAP_DAYS = {D(1992, 2, 29)} | {D(y, 3, 1) for y in range(1993, 2011)}
def run(args, **kw):
    return subprocess.run(args, capture_output=True, stdin=subprocess.DEVNULL, **kw)


def khal_list(folder, ics, *span):
    home = os.path.join(folder, "khal")
    os.makedirs(os.path.join(home, "cal"), exist_ok=True)
    config = os.path.join(home, "config")
    with open(config, "w") as f:
        f.write(khal_config(home + "/cal", "agendo", home))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
    if not os.listdir(os.path.join(home, "cal")):
        r = run(["khal", "-c", config, "import", "--batch", ics], env=env)
        check(r.returncode == 0, "khal import: %s" % r.stderr.decode())
    r = run(["khal", "-c", config, "list", "--format",
             "{start-date}|{start-time}|{end-time}|{title}|{alarm-symbol}", "--day-format", "",
             *span], env=env)
    return [l.split("|") for l in r.stdout.decode().splitlines() if l]


with tempfile.TemporaryDirectory() as folder:
    r = subprocess.run([MKAPPDB, "-", folder], input=DESCRIPTION, capture_output=True)
    assert r.returncode == 0, r.stderr
    settings = os.path.join(folder, "settings")
    with open(settings, "w") as f:
        f.write("ReminderChar=!\n")
    ics = os.path.join(folder, "all.ics")
    r = run([AGENDO, "/C", "APP.DB", "/B", "1/6/2025", "/D", "2", "--all", "--ics", ics],
            cwd=folder, env=dict(os.environ, AGENDO_SETTINGS=settings))
    assert r.returncode == 0, r.stderr
    cal = icalendar.Calendar.from_ical(open(ics, "rb").read())
    events = {str(e["SUMMARY"]): e for e in cal.walk("VEVENT")}

    # python3-icalendar: the end, the alarm, and each DTSTART a date of its rule.
    e = events["No duration"]
    check(e["DTSTART"].dt == datetime.datetime(2025, 1, 6, 9) and "DTEND" not in e
          and "DURATION" in e and e["DURATION"].dt == datetime.timedelta(0), "no time long")
    alarms = events["Dentist !"].walk("VALARM")
    check(len(alarms) == 1 and alarms[0]["ACTION"] == "DISPLAY"
          and alarms[0]["DESCRIPTION"] == "Dentist !"
          and alarms[0]["TRIGGER"].dt == datetime.timedelta(0), "the reminder's VALARM")
    check(not events["No duration"].walk("VALARM"), "no VALARM without the reminder mark")
    for name, e in events.items():
        if "RRULE" in e:
            start = e["DTSTART"].dt
            first = rrule.rrulestr(e["RRULE"].to_ical().decode(), dtstart=start)[0]
            check(first == start, "%s: DTSTART %s is its rule's first date %s" % (name, start, first))
            until = e["RRULE"]["UNTIL"][0]
            check(until.time() == datetime.time(23, 59, 59), "%s: UNTIL %s" % (name, until))
    leap = events["Leap day"]
    check(leap["RRULE"].to_ical().decode().startswith("FREQ=YEARLY;UNTIL=20100301T235959;")
          and leap["RRULE"]["BYMONTH"] == [3] and leap["RRULE"]["BYMONTHDAY"] == [1],
          "1 March's rule: %s" % leap["RRULE"].to_ical())
    check(leap["DTSTART"].dt.date() == D(1993, 3, 1), "from the first 1 March")

    # recurring-ical-events: exactly the report's dates.
    dates = {o["DTSTART"].dt.date() for o in recurring_ical_events.of(cal).between(
        D(1990, 1, 1), D(2012, 1, 1)) if str(o["SUMMARY"]) == "Leap day"}
    check(dates == LEAP_DAYS, "recurring-ical-events: %s" % sorted(dates ^ LEAP_DAYS))

    # khal: the instant as an instant, the last date before 1902, the alarm.
    listed = khal_list(folder, ics, "2025-01-06", "2d")
    check(["2025-01-06", "09:00", "09:00", "No duration", ""] in listed, "khal: %s" % listed)
    check(any(l[3] == "Dentist !" and l[4] for l in listed), "khal shows the alarm: %s" % listed)
    old = khal_list(folder, ics, "1901-03-18", "14d")
    check([l[0] for l in old if l[3] == "Old weekly"] == ["1901-03-18", "1901-03-25"],
          "khal keeps the last date of 1901: %s" % old)

    # calcurse reads no RDATE: it loses 29 February and keeps every 1 March.
    data = os.path.join(folder, "calcurse")
    os.makedirs(data)
    r = run(["calcurse", "-D", data, "-i", ics], env=dict(os.environ, HOME=folder, TMPDIR=folder))
    r = run(["calcurse", "-D", data, "-Q", "--from", "01/01/1992", "--days", "7000",
             "--filter-type", "recur-apt", "--format-recur-apt", "%(start:%Y-%m-%d)|%m\n"],
            env=dict(os.environ, HOME=folder))
    dates = {D.fromisoformat(l.split("|")[0]) for l in r.stdout.decode().splitlines()
             if l.endswith("|Leap day")}
    check(dates == LEAP_DAYS - {D(1992, 2, 29)}, "calcurse: %s" % sorted(dates ^ LEAP_DAYS))

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
