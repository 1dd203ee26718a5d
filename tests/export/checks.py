"""What the export checks share: each failed check is printed and kept (the
script's status at the end is whether any failed), and khal's configuration."""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def khal_config(calendar, name, db_folder):
    """khal's configuration for one calendar folder, in UTC, with ISO dates and
    24-hour times, its database in db_folder."""
    return ("[calendars]\n[[%s]]\npath = %s\ntype = calendar\n"
            "[locale]\nlocal_timezone = UTC\ndefault_timezone = UTC\ntimeformat = %%H:%%M\n"
            "dateformat = %%Y-%%m-%%d\nlongdateformat = %%Y-%%m-%%d\n"
            "datetimeformat = %%Y-%%m-%%d %%H:%%M\nlongdatetimeformat = %%Y-%%m-%%d %%H:%%M\n"
            "[sqlite]\npath = %s/khal.db\n" % (name, calendar, db_folder))
