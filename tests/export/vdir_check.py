#!/usr/bin/python3
# --vdir on a small table (calendar.txt) against independent parties: khal
# lists the folder's events as the report lists the week, todoman lists its
# ToDo rows and tasks, and vdirsyncer syncs it with a private Radicale on
# 127.0.0.1, which then holds every item; a second export after a row is
# changed and another removed changes exactly those on the server. A file
# of another program in the folder survives every run.
#
# usage: vdir_check.py AGENDO MKAPPDB DESCRIPTION   (exit 77: a party is missing)
import base64
import collections
import datetime
import glob
import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

from checks import check, failures, khal_config

TOOLS = ["/usr/bin/khal", "/usr/bin/todoman", "/usr/bin/vdirsyncer", "/usr/bin/radicale"]
if not all(os.access(t, os.X_OK) for t in TOOLS):
    sys.exit(77)

AGENDO, MKAPPDB, DESCRIPTION = sys.argv[1:4]
os.environ["AGENDO_SETTINGS"] = ""
WEEK = ["/B", "1/6/2025", "/D", "7", "/T", "TASKS.RTM"]
ALL = ["/T", "TASKS.RTM", "--all"]
FOREIGN = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\n"
           b"UID:not-agendos-1\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20310101\r\n"
           b"SUMMARY:Not agendo's\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
TIMEOUT = 60
def run(args, **kw):
    return subprocess.run(args, capture_output=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT, **kw)


def agendo(folder, *args):
    r = run([AGENDO, "/C", "APP.DB", *args], cwd=folder)
    assert r.returncode == 0, (args, r.stderr.decode())
    return r


def make_data(folder, description):
    os.makedirs(folder)
    path = os.path.join(folder, "description.txt")
    with open(path, "w", encoding="latin-1") as f:
        f.write(description)
    r = run([MKAPPDB, path, folder])
    assert r.returncode == 0, r.stderr.decode()


def uid_of(raw):
    for line in raw.replace(b"\r\n ", b"").split(b"\r\n"):
        if line.startswith(b"UID:"):
            return line[4:].decode()
    return None


def folder_items(vdir):
    """UID: bytes of each .ics file of the folder."""
    items = {}
    for path in glob.glob(os.path.join(vdir, "*.ics")):
        raw = open(path, "rb").read()
        items[uid_of(raw)] = raw
    return items


def mtimes(vdir):
    return {p: os.stat(p).st_mtime_ns for p in glob.glob(os.path.join(vdir, "*"))}


def check_files(vdir, ics):
    """One file a component of the --ics export, named by its UID."""
    whole = open(ics, "rb").read().replace(b"\r\n ", b"")
    uids = [line[4:].decode() for line in whole.split(b"\r\n") if line.startswith(b"UID:")]
    items = folder_items(vdir)
    check(set(items) == set(uids) | {"not-agendos-1"} and len(items) == len(uids) + 1,
          "a file for each item of --ics: %s / %s" % (sorted(items), sorted(uids)))
    for uid, raw in items.items():
        if uid == "not-agendos-1":
            continue
        name = uid.replace("@", "_") + ".ics"
        check(os.path.exists(os.path.join(vdir, name)), "file named by the UID: %s" % name)
        check(raw.startswith(b"BEGIN:VCALENDAR\r\n") and raw.endswith(b"END:VCALENDAR\r\n")
              and raw.count(b"BEGIN:V") == 2, "one VCALENDAR with one item: %r" % raw)
    check(not glob.glob(os.path.join(vdir, ".agendo-*")), "no temporary file left")


def check_khal(home, vdir, listing):
    config = os.path.join(home, "khal.conf")
    with open(config, "w") as f:
        f.write(khal_config(vdir, "agenda", home))
    r = run(["/usr/bin/khal", "-c", config, "list", "--format",
             "{start-date}|{start-time}|{end-time}|{title}", "--day-format", "", "2025-01-06", "7d"],
            env=dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home))
    check(r.returncode == 0, "khal list: %s" % r.stderr.decode())
    # A set: khal lists an event past midnight on both of its days.
    listed = {tuple(line.split("|", 3)) for line in r.stdout.decode().splitlines()}
    report = {(o["date"], o["start"] or "", o["end"] or "", o["text"]) for o in listing
              if o["kind"] in ("appointment", "untimed")}
    check(len(report) >= 6 and listed == report, "khal lists the report's week: only khal %s, only the report %s"
          % (sorted(listed - report), sorted(report - listed)))


def check_todoman(home, vdir, todos):
    config = os.path.join(home, "todoman_config.py")
    with open(config, "w") as f:
        f.write('path = "%s"\ndate_format = "%%Y-%%m-%%d"\ntime_format = "%%H:%%M"\n'
                'cache_path = "%s/todoman.sqlite3"\n' % (vdir, home))
    r = run(["/usr/bin/todoman", "--config", config, "--porcelain", "list", "--status", "ANY"],
            env=dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home))
    check(r.returncode == 0, "todoman list: %s" % r.stderr.decode())
    listed = json.loads(r.stdout.decode() or "[]")
    got = collections.Counter((t["summary"], datetime.datetime.fromtimestamp(t["due"]).date().isoformat()
                               if t["due"] else None, t["completed"]) for t in listed)
    check(got == todos, "todoman lists the ToDo rows and tasks: %s, expected %s" % (got, todos))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    """A private server on 127.0.0.1, in its own process group."""

    def __init__(self, home):
        self.port = free_port()
        self.store = os.path.join(home, "radicale")
        config = os.path.join(home, "radicale.conf")
        with open(config, "w") as f:
            f.write("[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = none\n[storage]\n"
                    "filesystem_folder = %s\n[rights]\ntype = authenticated\n[logging]\nlevel = warning\n"
                    % (self.port, self.store))
        self.log = open(os.path.join(home, "radicale.log"), "wb")
        self.process = subprocess.Popen(["/usr/bin/radicale", "--config", config], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log, start_new_session=True,
                                        env=dict(os.environ, HOME=home))
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                assert self.process.poll() is None, open(self.log.name).read()
                assert time.monotonic() < deadline, "Radicale does not answer"
                time.sleep(0.1)
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT)
        auth = base64.b64encode(b"ann:x").decode()
        connection.request("MKCALENDAR", "/ann/agenda/", headers={"Authorization": "Basic " + auth})
        status = connection.getresponse().status
        connection.close()
        assert status == 201, "MKCALENDAR: %d" % status
        self.url = "http://127.0.0.1:%d/ann/agenda/" % self.port

    def items(self):
        """UID: bytes of the items the server holds."""
        return folder_items(os.path.join(self.store, "collection-root", "ann", "agenda"))

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def sync(home, vdir, url):
    config = os.path.join(home, "vdirsyncer.conf")
    with open(config, "w") as f:
        f.write('[general]\nstatus_path = "%s/status"\n\n[pair agenda]\na = "local"\nb = "server"\n'
                'collections = null\n\n[storage local]\ntype = "filesystem"\npath = "%s"\nfileext = ".ics"\n\n'
                '[storage server]\ntype = "caldav"\nurl = "%s"\nusername = "ann"\npassword = "x"\n'
                % (home, vdir, url))
    env = dict(os.environ, HOME=home, VDIRSYNCER_CONFIG=config)
    for step in ("discover", "sync"):
        r = run(["/usr/bin/vdirsyncer", step, "agenda"], env=env)
        check(r.returncode == 0, "vdirsyncer %s: %s" % (step, r.stderr.decode()))


def item_summary(raw):
    for line in raw.replace(b"\r\n ", b"").split(b"\r\n"):
        if line.startswith(b"SUMMARY:"):
            return line[8:].decode()


def main():
    description = open(DESCRIPTION, encoding="latin-1").read()
    changed_row, removed_row = "appt | 2025-01-07 | 10:00 |", "appt | 2025-03-01 | 9:00 | 30 | - | Outside the week\n"
    assert changed_row in description and removed_row in description
    with tempfile.TemporaryDirectory() as home:
        data, vdir = os.path.join(home, "data"), os.path.join(home, "vdir")
        make_data(data, description)
        # The folder is made by the run; another program's file is put there after it.
        agendo(data, *WEEK, "--vdir", vdir)
        foreign = os.path.join(vdir, "not-agendos-1.ics")
        with open(foreign, "wb") as f:
            f.write(FOREIGN)
        agendo(data, *WEEK, "--json", "week.json")
        listing = [json.loads(line) for line in open(os.path.join(data, "week.json"), encoding="utf-8")]
        check_khal(home, vdir, listing)

        agendo(data, *ALL, "--vdir", vdir, "--ics", "all.ics")
        check_files(vdir, os.path.join(data, "all.ics"))
        check_todoman(home, vdir, collections.Counter({
            ("Call the bank", "2025-01-08", False): 1, ("A ToDo not listed", "2025-01-09", False): 1,
            ("File the tax return", "2025-01-10", True): 1, ("Book the flights", "2025-01-11", False): 1}))
        # A run with nothing new touches no file.
        before = mtimes(vdir)
        agendo(data, *ALL, "--vdir", vdir)
        check(mtimes(vdir) == before, "an unchanged table leaves every file as it was")

        server = Radicale(home)
        try:
            sync(home, vdir, server.url)
            first = server.items()
            local = folder_items(vdir)
            check(set(first) == set(local) and len(first) == 15,
                  "the server holds every event and task: %s / %s" % (sorted(first), sorted(local)))

            # The second export: one row changed (a new UID), one removed.
            changed = description.replace(changed_row, "appt | 2025-01-07 | 11:00 |").replace(removed_row, "")
            second_data = os.path.join(home, "data2")
            make_data(second_data, changed)
            old = {item_summary(raw): uid for uid, raw in local.items()}
            agendo(second_data, *ALL, "--vdir", vdir)
            sync(home, vdir, server.url)
            second = server.items()
            gone = set(first) - set(second)
            added = set(second) - set(first)
            check(gone == {old["Smørrebrød at Café"], old["Outside the week"]},
                  "the changed and the removed row go: %s" % gone)
            check(len(added) == 1 and b"DTSTART:20250107T110000" in second[added.pop()],
                  "the changed row comes back as it is now: %s" % added)
            check(all(first[u] == second[u] for u in set(first) & set(second)),
                  "every other item on the server stays as it was")
        finally:
            server.stop()
        check(open(foreign, "rb").read() == FOREIGN, "the other program's file survives every run")
    if failures:
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("vdir exports check out")


main()
