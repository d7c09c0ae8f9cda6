"""Quorbit in LibreOffice Calc follows the office's locale setting: with the
locale set to German (Tools > Options > Language Settings > Languages,
seeded into a private profile) numbers that the library writes as texts carry
the German decimal comma, texts sort in the German order (Ä with A, not
after Z), and the Quorbit menu's number questions read German numbers and
refuse "0.5" (whose "." groups thousands in German) instead of taking it for 5.

Run by CTest with --oxt build/quorbit.oxt (office.main_with_oxt).
"""

import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402

TIME_LIMIT = 90  # seconds for the whole run, office start and stop included

GERMAN = ("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", "de-DE")

# name, column A's values, array formula over C1:C<rows>, expected column.
CASES = [
    ("numbers as texts", [0.95, 1.5, 0.95, -2.5e-7], "=dUnique(A1:A4;1)", ["-2,5E-07", "0,95", "1,5"]),
    ("German order, case ignored", ["b", "\u00c4", "a", "A"], "=dUnique(A1:A4;0)", ["a", "\u00c4", "b"]),
]

# text typed into a number question, the number read (None: refused)
GERMAN_NUMBERS = [("0,5", 0.5), ("1.000", 1000.0), ("1,5E-8", 1.5e-8), ("0.5", None), ("1.00", None)]


def run(oxt):
    work = os.environ.get("QUORBIT_WORK") or os.path.dirname(os.path.abspath(oxt))
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile-de")
    started = time.monotonic()
    office.seed_profile(profile, settings=[GERMAN])
    office.install_extension(profile, oxt)
    failures = []
    with office.Office(profile, pid_file=os.path.join(work, "soffice-de.pid")) as o:
        document = o.new_spreadsheet()
        try:
            sheet = document.Sheets.getByIndex(0)
            for name, column, formula, expected in CASES:
                try:
                    for row, value in enumerate(column, start=1):
                        cell = sheet.getCellRangeByName("A%d" % row)
                        if isinstance(value, str):
                            cell.setString(value)
                        else:
                            cell.setValue(value)
                    target = sheet.getCellRangeByName("C1:C%d" % len(expected))
                    target.setArrayFormula(formula)
                    got = [row[0] for row in target.getDataArray()]
                    if got != expected:
                        failures.append("%s: %s gives %r, expected %r" % (name, formula, got, expected))
                    sheet.getCellRangeByName("A1:C10").clearContents(1023)
                except Exception:
                    failures.append(name + " raised:\n" + traceback.format_exc())
        finally:
            document.close(True)
        dialogs = o.create("org.quorbit.QuorbitDialogs")
        for text, expected in GERMAN_NUMBERS:
            got = dialogs.readNumber("Quorbit: WS_Simplex", "tol", text)
            if got != expected:
                failures.append("the number question reads %r as %r, expected %r" % (text, got, expected))
    return office.report(failures, "%d cases" % (len(CASES) + len(GERMAN_NUMBERS)), started)


if __name__ == "__main__":
    office.main_with_oxt(__file__, run, TIME_LIMIT, "the Calc locale tests")
