#!/usr/bin/python3
# Every text field of both exports carries every byte 0x00-0xFF: appointment
# and ToDo texts and notes, task texts, labels, statuses and notes, and the
# look-ahead items' texts, in a table of code page 850. The files are valid
# UTF-8 without control characters (RFC 5545's: all but the tab), and they
# read back the same with independent parsers: python3-icalendar and
# python3-vobject for the iCalendar file, json and jq for the JSON lines. A
# task's label is one category, whatever ',' ';' or '\' it holds
# (python3-icalendar splits a category at an escaped ',' too, so vobject reads
# the categories).
#
# usage: texts_check.py AGENDO MKAPPDB   (exit 77: a party is missing)
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from checks import check, failures

try:
    import icalendar
    import vobject
except ImportError:
    sys.exit(77)
if not shutil.which("jq"):
    sys.exit(77)

AGENDO, MKAPPDB = sys.argv[1:3]
# No settings file of the machine's users changes the exports.
os.environ["AGENDO_SETTINGS"] = ""
EVERY_BYTE = bytes(range(256))
# The characters the screen shows for the low bytes and 0x7F.
LOW = "\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
LABELS = ["LAB,EL;X", "A\\B,C;D", ",;\\"]
def escaped(data):
    return "".join("\\x%02X" % b for b in data)


def chunks(size):
    return [EVERY_BYTE[i:i + size] for i in range(0, 256, size)]


def shown(b):
    """The character a status byte gives, as the screen shows it."""
    if b == 0x09:
        return "\t"
    if b < 0x20:
        return LOW[b]
    if b == 0x7F:
        return "⌂"
    return bytes([b]).decode("cp850")


def description(statuses):
    """A table with every byte in each text field; tasks of the given statuses."""
    lines = ["table | codepage=850"]
    for i, part in enumerate(chunks(56)):
        lines.append("appt | 2025-01-06 | - | 0 | - | E%02d %s | E%d" % (i, escaped(part), i))
        lines.append("noteraw | E%d | %s" % (i, escaped(EVERY_BYTE)))
        lines.append("todo | 2025-01-07 | M | - | T%02d %s | T%d" % (i, escaped(part), i))
        lines.append("noteraw | T%d | %s" % (i, escaped(EVERY_BYTE)))
        lines.append("appt | 2025-01-20 | 9:00 | 30 | - | L%02d @%s" % (i, escaped(part[:55])))
    texts, labels = chunks(45), chunks(10)
    for n, status in enumerate(statuses):
        label = [escaped(p.encode()) for p in LABELS] + [escaped(p) for p in labels]
        lines.append("task | K%03d %s | 2025-01-08 | %s | \\x%02X"
                     % (n, escaped(texts[n % len(texts)]), label[n % len(label)], status))
        lines.append("taskraw | %s" % escaped(EVERY_BYTE))
    return "\n".join(lines) + "\n"


def no_controls(text, allowed, what):
    bad = [c for c in text if unicodedata.category(c) == "Cc" and c not in allowed]
    check(not bad, "%s: control characters %r in %r" % (what, bad, text))


def read_ics(raw):
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, "iCalendar file not UTF-8: %s" % e)
        return {}, {}
    no_controls(text.replace("\r\n", ""), "\t", "iCalendar file")
    check(all(len(line) <= 75 for line in raw.split(b"\r\n")), "lines folded at 75 octets")
    by_icalendar = {}
    for c in icalendar.Calendar.from_ical(raw).walk():
        if c.name in ("VEVENT", "VTODO"):
            by_icalendar[str(c["SUMMARY"])[:4]] = c
    by_vobject = {}
    for c in vobject.readOne(text).getChildren():
        if c.name in ("VEVENT", "VTODO"):
            by_vobject[c.summary.value[:4]] = c
    check(by_icalendar.keys() == by_vobject.keys(), "the parsers see the same items")
    return by_icalendar, by_vobject


def read_json(raw):
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, "JSON lines not UTF-8: %s" % e)
        return []
    no_controls(text, "\n", "JSON lines")
    items = [json.loads(line) for line in text.splitlines()]
    r = subprocess.run(["jq", "-c", "."], input=raw, capture_output=True)
    check(r.returncode == 0, "jq reads the lines: %s" % r.stderr.decode())
    check([json.loads(line) for line in r.stdout.decode().splitlines()] == items, "jq reads the same")
    return items


def check_run(folder, statuses):
    r = subprocess.run([MKAPPDB, "-", folder], input=description(statuses).encode(), capture_output=True)
    assert r.returncode == 0, r.stderr.decode()
    ics, js = os.path.join(folder, "out.ics"), os.path.join(folder, "out.json")
    r = subprocess.run([AGENDO, "/C", "APP.DB", "/B", "1/6/2025", "/D", "7", "/T", "TASKS.RTM", "/L",
                        "--ics", ics, "--json", js], cwd=folder, capture_output=True,
                       stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr.decode()
    by_icalendar, by_vobject = read_ics(open(ics, "rb").read())
    items = read_json(open(js, "rb").read())
    kinds = {o["kind"] for o in items}
    check({"untimed", "todo", "task", "look-ahead"} <= kinds, "every kind listed: %s" % kinds)
    for o in items:
        for field in ("text", "label", "status", "priority"):
            if o[field] is not None:
                no_controls(o[field], "\t", "JSON %s" % field)
        for line in o["note"]:
            no_controls(line, "\t", "JSON note")
        key = o["text"][:4]
        if o["kind"] == "look-ahead":
            continue
        c, v = by_icalendar.get(key), by_vobject.get(key)
        if c is None or v is None:
            check(False, "%s not in the iCalendar file" % key)
            continue
        check(str(c["SUMMARY"]) == v.summary.value == o["text"], "%s: the same text" % key)
        note = "\n".join(o["note"])
        check(str(c.get("DESCRIPTION", "")) == note, "%s: the same note" % key)
        no_controls(note, "\t\n", "note")
        if o["kind"] != "task":
            continue
        n = int(key[1:])
        check(o["status"] == ("open" if statuses[n] in (0, 0x20) else "done" if statuses[n] == 0x2D
                              else shown(statuses[n])), "%s: status %r of byte %02X" % (key, o["status"], statuses[n]))
        categories = [cat for p in v.contents.get("categories", []) for cat in p.value]
        check(categories == [o["label"]], "%s: the label %r is one category: %r" % (key, o["label"], categories))
        if n < len(LABELS):
            check(o["label"] == LABELS[n], "%s: label %r" % (key, o["label"]))


def main():
    # The task file holds up to 150 tasks: the statuses in two runs.
    for statuses in (list(range(0, 128)), list(range(128, 256))):
        with tempfile.TemporaryDirectory() as folder:
            check_run(folder, statuses)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)
    print("every byte in every text field of both exports")


main()
