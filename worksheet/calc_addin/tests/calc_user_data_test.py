"""Quorbit in LibreOffice Calc: what the user owns survives the worksheet
optimisers. Installs build/quorbit.oxt into a private profile (locale setting
en-US), starts headless Calc, and runs WS_Simplex from a Basic macro on sheets
whose parameter block and objective hold formulas:

- kept fit (SetAutoFit 1) and a cancelled question (the headless office
  cancels every question): the objective's formula comes back, and a
  cancelled fit puts the start values back;
- a parameter block holding a formula, or holding the objective cell itself:
  refused before any cell is touched, so every formula stays;
- the number questions of the Quorbit menu read English numbers ("0.5") and
  refuse German ones ("0,5").

Run by CTest: calc_user_data_test.py --oxt build/quorbit.oxt. As root it runs
itself as an unprivileged user; the run is bounded in time and soffice is
stopped by its process id on every way out.
"""

import math
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402

TIME_LIMIT = 90  # seconds for the whole run, office start and stop included

ENGLISH = ("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", "en-US")

BASIC_FIT = '''Sub FitByMacro(objective As String, parameters As String, autoFit As Integer)
  Dim quorbit As Object
  Dim sheet As Object
  quorbit = createUnoService("org.quorbit.QuorbitMacros")
  sheet = ThisComponent.Sheets(0)
  quorbit.SetAutoFit(autoFit)
  quorbit.WS_Simplex(sheet.getCellRangeByName(objective), sheet.getCellRangeByName(parameters), 500, 1E-10)
End Sub
'''

OBJECTIVE = "=(A1-3)^2+(A2+1)^2+5"

# name, parameter block, A2's content, SetAutoFit, expected A1 and A2 values
# after the run (None: not checked), whether the run is refused.
CASES = [
    ("kept fit", "A1:A2", 1, 1, (3.0, -1.0)),
    ("cancelled question", "A1:A2", 1, 0, (1.0, 1.0)),
    ("formula in the parameters, kept", "A1:A2", "=C3*1", 1, (1.0, 0.5)),
    ("formula in the parameters, cancelled", "A1:A2", "=C3*1", 0, (1.0, 0.5)),
    ("objective in the parameters", "A1:B1", 1, 1, (1.0, 1.0)),
]


def run(oxt):
    work = os.environ.get("QUORBIT_WORK") or os.path.dirname(os.path.abspath(oxt))
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile")
    started = time.monotonic()
    office.seed_profile(profile, settings=[ENGLISH])
    office.install_extension(profile, oxt)
    failures = []
    checks = 0
    with office.Office(profile, pid_file=os.path.join(work, "soffice.pid")) as o:
        for test in (test_dialog_numbers,):
            try:
                checks += test(o, failures)
            except Exception:
                failures.append(test.__name__ + " raised:\n" + traceback.format_exc())
        document = o.desktop.loadComponentFromURL(
            "private:factory/scalc", "_blank", 0, office.props(Hidden=True, MacroExecutionMode=4))
        try:
            sheet = document.Sheets.getByIndex(0)
            libraries = document.BasicLibraries
            library = libraries.getByName("Standard") if libraries.hasByName("Standard") else \
                libraries.createLibrary("Standard")
            library.insertByName("Fitting", BASIC_FIT)
            script = document.getScriptProvider().getScript(
                "vnd.sun.star.script:Standard.Fitting.FitByMacro?language=Basic&location=document")
            for name, block, a2, auto_fit, expected in CASES:
                try:
                    sheet.getCellRangeByName("C3").setValue(0.5)
                    sheet.getCellRangeByName("A1").setValue(1)
                    if isinstance(a2, str):
                        sheet.getCellRangeByName("A2").setFormula(a2)
                    else:
                        sheet.getCellRangeByName("A2").setValue(a2)
                    sheet.getCellRangeByName("B1").setFormula(OBJECTIVE)
                    formulas = {a: sheet.getCellRangeByName(a).getFormula() for a in ("A2", "B1")
                                if sheet.getCellRangeByName(a).getFormula().startswith("=")}
                    script.invoke(("B1", block, auto_fit), (), ())
                    for address, formula in formulas.items():
                        checks += 1
                        now = sheet.getCellRangeByName(address).getFormula()
                        if now != formula:
                            failures.append("%s: %s holds %r, expected %r" % (name, address, now, formula))
                    values = (sheet.getCellRangeByName("A1").getValue(), sheet.getCellRangeByName("A2").getValue())
                    checks += 1
                    if not all(math.isclose(v, e, abs_tol=1e-5) for v, e in zip(values, expected)):
                        failures.append("%s: the parameters are %r, expected %r" % (name, values, expected))
                except Exception:
                    failures.append(name + " raised:\n" + traceback.format_exc())
        finally:
            document.close(True)
    return office.report(failures, "%d checks" % checks, started)


# text typed into a number question, the number read (None: refused)
ENGLISH_NUMBERS = [("0.5", 0.5), ("1,500", 1500.0), ("1E-8", 1e-8), ("0,5", None), ("1.5,000", None)]


def test_dialog_numbers(o, failures):
    dialogs = o.create("org.quorbit.QuorbitDialogs")
    for text, expected in ENGLISH_NUMBERS:
        got = dialogs.readNumber("Quorbit: WS_Simplex", "tol", text)
        if got != expected:
            failures.append("the number question reads %r as %r, expected %r" % (text, got, expected))
    return len(ENGLISH_NUMBERS)


if __name__ == "__main__":
    office.main_with_oxt(__file__, run, TIME_LIMIT, "the Calc user-data tests")
