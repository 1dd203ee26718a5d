#!/usr/bin/python3
# The VTIMEZONE of --tz against the system's zone database: for zones with
# unusual rules, the offsets that independent readers take from the written
# file are those of zdump and python3's zoneinfo on each side of every change
# and at noon of 1 January and 1 July of every year 1900-2078:
# - python3-icalendar's parse with python3-dateutil's rrulestr expanding each
#   observance's DTSTART, RRULE and RDATE into onsets (RFC 5545 3.6.5), and
#   libical's own expansion (ical_offsets): at every instant, and libical
#   for the noon wall times too;
# - dateutil's tzical, python3-vobject's (Radicale's parser, which keeps only
#   the first value of an RDATE list) and icalendar's to_tz (from 1920 to
#   2037: it rounds offsets to minutes and stops at 2038) at the noons only:
#   they guess at the second of a change from the observances' names
#   (tzical takes DAYLIGHT's TZOFFSETTO - TZOFFSETFROM as its daylight
#   saving).
# A wall time in a spring-forward gap is checked as the README describes it.
#
# usage: zones_check.py AGENDO MKAPPDB ICAL_OFFSETS   (exit 77: a party is missing)
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zoneinfo
from bisect import bisect_right

from checks import check, failures

try:
    import icalendar
    import vobject
    from dateutil import rrule as dateutil_rrule
    from dateutil import tz as dateutil_tz
except ImportError:
    sys.exit(77)
if not shutil.which("zdump"):
    sys.exit(77)

AGENDO, MKAPPDB, ICAL_OFFSETS = sys.argv[1:4]
os.environ["AGENDO_SETTINGS"] = ""
ZONES = ["Australia/Lord_Howe", "Pacific/Chatham", "Africa/Casablanca", "Asia/Tehran",
         "Europe/Berlin", "America/New_York", "Europe/Dublin",
         # closing rules whose changes fall outside a day: -1:00, 26:00
         "America/Nuuk", "Asia/Jerusalem"]
UTC = datetime.timezone.utc
def changes(zone):
    """(instant, offset before, offset after) of every change 1900-2078, by zdump."""
    out = subprocess.run(["zdump", "-v", "-c", "1900,2079", zone], capture_output=True,
                         text=True, check=True).stdout
    lines = [l for l in out.splitlines() if "gmtoff=" in l]
    result = []
    for before, after in zip(lines[::2], lines[1::2]):
        ut = datetime.datetime.strptime(" ".join(after.split()[1:6]), "%a %b %d %H:%M:%S %Y")
        result.append((int(ut.replace(tzinfo=UTC).timestamp()),
                       int(re.search(r"gmtoff=(-?\d+)", before).group(1)),
                       int(re.search(r"gmtoff=(-?\d+)", after).group(1))))
    return result


def libical(path, queries):
    r = subprocess.run([ICAL_OFFSETS, path], input="".join(q + "\n" for q in queries),
                       capture_output=True, text=True, check=True)
    return [int(v) for v in r.stdout.split()]


def onsets(vtz):
    """(UTC seconds, offset) of every onset of the observances, ascending."""
    result = []
    for obs in vtz.subcomponents:
        offset_from = int(obs["TZOFFSETFROM"].td.total_seconds())
        offset_to = int(obs["TZOFFSETTO"].td.total_seconds())
        start = wall(obs["DTSTART"].dt)
        lines = ["DTSTART:" + start, "RDATE:" + start]  # the onset of DTSTART itself
        for name in ("RRULE", "RDATE"):
            for prop in obs.get(name, []) if isinstance(obs.get(name), list) else [obs.get(name)]:
                if prop is not None:
                    value = prop.to_ical().decode()
                    # An UNTIL in UTC as the local time dateutil compares.
                    value = re.sub(r"UNTIL=(\d{8}T\d{6})Z", lambda m: "UNTIL=" + wall(
                        datetime.datetime.strptime(m.group(1), "%Y%m%dT%H%M%S") +
                        datetime.timedelta(seconds=offset_from)), value)
                    lines.append(name + ":" + value)
        until = datetime.datetime(2079, 1, 2)
        for local in dateutil_rrule.rrulestr("\n".join(lines), forceset=True).between(
                datetime.datetime(1800, 1, 1), until, inc=True):
            result.append((int(local.replace(tzinfo=UTC).timestamp()) - offset_from, offset_to))
    return sorted(result)


def wall(dt):
    return dt.strftime("%Y%m%dT%H%M%S")


with tempfile.TemporaryDirectory() as folder:
    # An appointment in the gap of 30 March 2025 in Berlin (02:00 -> 03:00).
    r = subprocess.run([MKAPPDB, "-", folder], capture_output=True, check=False,
                       input=b"appt | 2025-03-30 | 2:30 | 30 | - | In the gap\n")
    assert r.returncode == 0, r.stderr
    for zone in ZONES:
        path = os.path.join(folder, zone.replace("/", "_") + ".ics")
        r = subprocess.run([AGENDO, "/C", "APP.DB", "--all", "--ics", path, "--tz", zone],
                           cwd=folder, capture_output=True, stdin=subprocess.DEVNULL)
        assert r.returncode == 0, (zone, r.stderr)
        data = open(path, "rb").read()
        cal = icalendar.Calendar.from_ical(data)
        (vtz,) = cal.walk("VTIMEZONE")
        check(str(vtz["TZID"]) == zone, zone + ": TZID")
        # Only the changes the file can reach: none dated outside 1899-2079.
        years = {int(v[:4]) for v in re.findall(rb"(?:DTSTART|RDATE)[:;][^\r]*", data)
                 for v in re.findall(rb"\d{8}T\d{6}", v)}
        check(min(years) >= 1899 and max(years) <= 2079, "%s: dates %s-%s" % (zone, min(years), max(years)))

        truth = zoneinfo.ZoneInfo(zone)
        # tzical refuses X- properties, which RFC 5545 has readers ignore.
        plain = re.sub(rb"\r\nX-[^\r]*", b"", data.replace(b"\r\n ", b""))
        try:
            by_dateutil = dateutil_tz.tzical(io.StringIO(plain.decode())).get(zone)
        except ValueError as e:
            check(False, "%s: tzical cannot read it: %s" % (zone, e))
            by_dateutil = None
        try:
            by_vobject = vobject.readOne(data.decode()).vtimezone.gettzinfo()
        except Exception as e:  # noqa: BLE001 - any refusal is a failure
            check(False, "%s: vobject cannot read it: %s" % (zone, e))
            by_vobject = None
        try:
            by_icalendar = vtz.to_tz()
        except ValueError as e:
            check(False, "%s: to_tz cannot read it: %s" % (zone, e))
            by_icalendar = None
        expanded = onsets(vtz)
        starts = [at for at, _ in expanded]
        instants = []  # (UTC seconds, offset)
        for at, before, after in changes(zone):
            instants += [(at - 1, before), (at, after)]
        noons = len(instants)
        walls = []  # (naive wall time, UTC seconds)
        for year in range(1900, 2079):
            for month in (1, 7):
                noon = datetime.datetime(year, month, 1, 12)
                utc_noon = noon.replace(tzinfo=UTC)
                instants.append((int(utc_noon.timestamp()),
                                 int(utc_noon.astimezone(truth).utcoffset().total_seconds())))
                walls.append((noon, int(noon.replace(tzinfo=truth).timestamp())))
        check(len(instants) > 2 * 179 + (20 if zone != "Asia/Tehran" else 2), zone + ": too few changes")

        given = libical(path, ["u %d" % at for at, _ in instants] + ["l " + wall(w) for w, _ in walls])
        for n, ((at, offset), lib) in enumerate(zip(instants, given)):
            moment = datetime.datetime.fromtimestamp(at, UTC)
            rr = expanded[bisect_right(starts, at) - 1][1]
            check(rr == offset, "%s %s: rrule %d, zone %d" % (zone, moment, rr, offset))
            check(lib == offset, "%s %s: libical %d, zone %d" % (zone, moment, lib, offset))
            if n < noons or by_dateutil is None:
                continue
            du = int(moment.astimezone(by_dateutil).utcoffset().total_seconds())
            check(du == offset, "%s %s: tzical %d, zone %d" % (zone, moment, du, offset))
            if by_vobject is not None:
                vo = int(moment.astimezone(by_vobject).utcoffset().total_seconds())
                check(vo == offset, "%s %s: vobject %d, zone %d" % (zone, moment, vo, offset))
            if by_icalendar is not None and 1920 <= moment.year < 2038:
                ic = int(moment.astimezone(by_icalendar).utcoffset().total_seconds())
                check(abs(ic - offset) <= 30, "%s %s: icalendar %d, zone %d" % (zone, moment, ic, offset))
        for (w, at), lib in zip(walls, given[len(instants):]):
            if by_dateutil is not None:
                du = int(w.replace(tzinfo=by_dateutil).timestamp())
                check(du == at, "%s wall %s: tzical %d, zone %d" % (zone, w, du, at))
            check(lib == at, "%s wall %s: libical %d, zone %d" % (zone, w, lib, at))

        if zone == "Europe/Berlin":
            # 02:30 on 30 March 2025 does not exist: RFC 5545 and zoneinfo
            # take the offset before the change (+01:00, so 01:30Z, shown as
            # 03:30 summer time), libical and dateutil the offset after
            # (+02:00, 00:30Z, shown as 01:30 winter time).
            check(b"DTSTART;TZID=Europe/Berlin:20250330T023000" in data, "the gap's time as written")
            gap = datetime.datetime(2025, 3, 30, 2, 30)
            before = int(datetime.datetime(2025, 3, 30, 1, 30, tzinfo=UTC).timestamp())
            check(int(gap.replace(tzinfo=truth).timestamp()) == before, "zoneinfo in the gap")
            check(by_dateutil is not None and
                  int(gap.replace(tzinfo=by_dateutil).timestamp()) == before - 3600, "tzical in the gap")
            check(libical(path, ["l 20250330T023000"]) == [before - 3600], "libical in the gap")
        if zone in ("Europe/Berlin", "America/New_York"):
            # A rule the zone follows to the end is two RRULEs, not a date a year.
            check(data.count(b"RRULE:FREQ=YEARLY") == 2, zone + ": the rule as RRULEs")
            check(len(data) < 6000, "%s: %d bytes" % (zone, len(data)))
        print("%s: %d instants, %d wall times, %d bytes" % (zone, len(instants), len(walls), len(data)))

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
