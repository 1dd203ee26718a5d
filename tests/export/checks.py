"""What the export checks share: each failed check is printed and kept, and
the script's status at the end is whether any failed."""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
