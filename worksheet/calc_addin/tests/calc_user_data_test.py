"""Quorbit in LibreOffice Calc: what the user owns survives the worksheet
optimisers. Installs build/quorbit.oxt into a private profile (locale setting
en-US), starts headless Calc, and runs WS_Simplex from a Basic macro on sheets
whose parameter block and objective hold formulas:

- kept fit (SetAutoFit 1) and a cancelled question (the headless office
  cancels every question): the objective's formula is never rewritten, and a
  cancelled fit puts the start values back;
- a parameter block holding a formula, or holding the objective cell itself:
  refused before any cell is touched, so every formula stays;
- Edit > Undo: a kept fit is one step, which brings back the start values and
  a comment on a parameter cell; the user's edit made before it is the next
  step; Redo brings the fit back; a fit not kept leaves no step;
- empty cells: an empty objective is refused and nothing changes; empty
  parameter cells of a cancelled fit are empty again (not #N/A);
- the number questions of the Quorbit menu read English numbers ("0.5") and
  refuse German ones ("0,5").

Run by CTest: calc_user_data_test.py --oxt build/quorbit.oxt. As root it runs
itself as an unprivileged user; the run is bounded in time and soffice is
stopped by its process id on every way out.
"""

import contextlib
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
        for test in (test_undo, test_empty_cells, test_dialog_numbers):
            try:
                checks += test(o, failures)
            except Exception:
                failures.append(test.__name__ + " raised:\n" + traceback.format_exc())
        document, script = o.document_with_macro(office.FIT_BY_MACRO, "FitByMacro")
        try:
            sheet = document.Sheets.getByIndex(0)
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


@contextlib.contextmanager
def fitting_document(o):
    """(document, its first sheet, the script FitByMacro) of a new spreadsheet
    whose A1:A2 hold 1 and 1; closed afterwards."""
    document, script = o.document_with_macro(office.FIT_BY_MACRO, "FitByMacro")
    try:
        sheet = document.Sheets.getByIndex(0)
        sheet.getCellRangeByName("A1:A2").setDataArray(((1.0,), (1.0,)))
        yield document, sheet, script
    finally:
        document.close(True)


def test_undo(o, failures):
    checks = 0
    with fitting_document(o) as (document, sheet, script):
        cell = sheet.getCellRangeByName
        cell("B1").setFormula(OBJECTIVE)
        sheet.Annotations.insertNew(cell("A2").CellAddress, "start from 1")
        cell("D1").setString("the user's last edit")
        undo = document.UndoManager
        steps = len(undo.getAllUndoActionTitles())

        script.invoke(("B1", "A1:A2", 1), (), ())
        fitted = (cell("A1").getValue(), cell("A2").getValue())
        titles = undo.getAllUndoActionTitles()
        checks += 3
        if not all(math.isclose(v, e, abs_tol=1e-5) for v, e in zip(fitted, (3.0, -1.0))):
            failures.append("undo: the kept fit gives %r" % (fitted,))
        if sheet.Annotations.Count != 1:
            failures.append("undo: the fit deletes the comment on A2")
        if len(titles) != steps + 1 or titles[0] != "Quorbit: WS_Simplex":
            failures.append("undo: the fit adds the steps %r" % (titles[:len(titles) - steps],))

        o.dispatch(document, ".uno:Undo")
        state = (cell("A1").getValue(), cell("A2").getValue(), cell("B1").getFormula(),
                 cell("D1").getString(), sheet.Annotations.Count)
        checks += 1
        if state != (1.0, 1.0, OBJECTIVE, "the user's last edit", 1):
            failures.append("undo: one Undo after the fit leaves A1, A2, B1, D1 and the comments at %r" % (state,))

        o.dispatch(document, ".uno:Undo")
        checks += 1
        if cell("D1").getString() != "":
            failures.append("undo: the second Undo does not reach the edit made before the fit")

        o.dispatch(document, ".uno:Redo")
        o.dispatch(document, ".uno:Redo")
        redone = (cell("A1").getValue(), cell("A2").getValue(), cell("B1").getFormula())
        checks += 1
        if redone != (fitted[0], fitted[1], OBJECTIVE):
            failures.append("undo: Redo brings back %r, expected the fit %r" % (redone, fitted))

        # A fit the user does not keep (the headless office cancels the question) leaves no step.
        cell("D1").setString("edited again")
        steps = len(undo.getAllUndoActionTitles())
        script.invoke(("B1", "A1:A2", 0), (), ())
        checks += 1
        if len(undo.getAllUndoActionTitles()) != steps or undo.getCurrentUndoActionTitle() == "Quorbit: WS_Simplex":
            failures.append("undo: a cancelled fit leaves the steps %r" % (undo.getAllUndoActionTitles(),))
    return checks


def test_empty_cells(o, failures):
    checks = 0
    with fitting_document(o) as (document, sheet, script):
        cell = sheet.getCellRangeByName
        # An empty objective: refused (the headless office dismisses the warning), nothing changes.
        steps = len(document.UndoManager.getAllUndoActionTitles())
        script.invoke(("B1", "A1:A2", 1), (), ())
        state = (cell("A1").getValue(), cell("A2").getValue(), cell("B1").getType().value,
                 len(document.UndoManager.getAllUndoActionTitles()))
        checks += 1
        if state != (1.0, 1.0, "EMPTY", steps):
            failures.append("empty objective: A1, A2, B1 and the undo steps are %r" % (state,))

        # Empty parameter cells: empty again after a cancelled question, and
        # after the Undo of a kept fit.
        cell("A1:A2").clearContents(1023)
        cell("B1").setFormula(OBJECTIVE)
        for auto_fit, then in ((0, None), (1, ".uno:Undo")):
            script.invoke(("B1", "A1:A2", auto_fit), (), ())
            if then:
                o.dispatch(document, then)
            kinds = [(cell(a).getType().value, cell(a).getError()) for a in ("A1", "A2")]
            checks += 1
            if kinds != [("EMPTY", 0), ("EMPTY", 0)]:
                failures.append("empty parameters: after a %s A1 and A2 are %r" %
                                ("cancelled fit" if auto_fit == 0 else "kept fit and Undo", kinds))
    return checks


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
