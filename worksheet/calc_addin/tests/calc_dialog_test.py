"""The Quorbit menu in Calc as a German user meets it, on a screen of its own
(Xvfb), with the office's locale setting German: the menu's questions are
answered through the dialogs' accessible controls, as a user types and
clicks.

- Quorbit > WS_Simplex with tol "0.5": refused (in German "." groups
  thousands, so "0.5" is no number) by a message that names the field and
  shows German numbers; a picture of it goes to the artifacts folder. The
  question comes again with "0.5" proposed; "0,5" is taken, and the fit runs
  with tol 0.5 (the same cells as WS_Simplex with 0.5 from a macro, not those
  of 5). The objective's formula is unchanged; one Undo brings back the start
  values, and a second the user's edit made before the fit.
- Quorbit > WS_BFGS with its results written into the sheet: the fit and its
  results are one Undo step.

calc_dialog_test.py --oxt build/quorbit.oxt --artifacts DIR
As root it runs itself as an unprivileged user (see office.py).
"""

import contextlib
import math
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402
import calc_screenshot  # noqa: E402

TIME_LIMIT = 90
PICTURE = "quorbit-calc-number-refusal.png"
GERMAN = ("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", "de-DE")
OBJECTIVE = "=(A1-3)^2+(A2+1)^2+5"
USERS_EDIT = "Startwerte"

# AccessibleRole
ALERT, DIALOG, PUSH_BUTTON, TEXT = 1, 12, 44, 60


def contexts(context):
    """The accessible context and those of all its descendants."""
    yield context
    for k in range(context.getAccessibleChildCount()):
        yield from contexts(context.getAccessibleChild(k).getAccessibleContext())


def dialog_in_front(toolkit, role=None, timeout=15):
    """The visible dialog or message box (of `role`, when given); None when none shows in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for k in range(toolkit.getTopWindowCount()):
            window = toolkit.getTopWindow(k)
            if window.isVisible():
                found = window.getAccessibleContext().getAccessibleRole()
                if found in (ALERT, DIALOG) and role in (None, found):
                    return window
        time.sleep(0.1)
    return None


def role_of(window):
    return window.getAccessibleContext().getAccessibleRole() if window is not None else None


def field_text(window):
    return next((c.getText() for c in contexts(window.getAccessibleContext()) if c.getAccessibleRole() == TEXT),
                None)


def message_text(window):
    return " ".join(c.getAccessibleName() for c in contexts(window.getAccessibleContext())
                    if c.getAccessibleRole() not in (ALERT, DIALOG, PUSH_BUTTON) and c.getAccessibleName())


def answer(window, button, text=None, closes=True):
    """Types `text` into the window's field (when given), presses `button`
    and, when the button closes the window, waits until it has gone."""
    context = window.getAccessibleContext()
    if text is not None:
        next(c for c in contexts(context) if c.getAccessibleRole() == TEXT).setText(text)
    next(c for c in contexts(context)
         if c.getAccessibleRole() == PUSH_BUTTON and c.getAccessibleName() == button).doAccessibleAction(0)
    deadline = time.monotonic() + 10
    while closes and time.monotonic() < deadline:
        try:
            if not window.isVisible():
                return
        except Exception:
            return  # disposed
        time.sleep(0.05)


class Menu:
    """A routine of the Quorbit menu running (it returns when its last dialog is answered)."""

    def __init__(self, o, toolkit, export, fail):
        self.toolkit = toolkit
        self.fail = lambda text: fail(export + ": " + text)
        factory = o.create("com.sun.star.script.provider.MasterScriptProviderFactory")
        script = factory.createScriptProvider("").getScript(
            "vnd.sun.star.script:QuorbitMenu.Menu.%sMenu?language=Basic&location=application" % export)
        self.thread = threading.Thread(target=lambda: script.invoke((), (), ()), daemon=True)
        self.thread.start()

    def answer(self, texts):
        """Answers its questions in turn (None: as proposed); False, after a failure, when one does not come."""
        for text in texts:
            dialog = dialog_in_front(self.toolkit, DIALOG)
            if dialog is None:
                return self.fail("no question for the answer %r" % text)
            answer(dialog, "OK", text)
        return True

    def keep_fit(self, method):
        """Yes to the closing question of the fit; False, after a failure, when it does not come or the
        routine does not end."""
        question = dialog_in_front(self.toolkit, ALERT, timeout=30)
        if question is None or method + " procedure" not in message_text(question):
            return self.fail("no closing question")
        answer(question, "Yes")
        self.thread.join(20)
        return not self.thread.is_alive() or self.fail("the menu routine does not end")


def values(sheet, *addresses):
    return tuple(sheet.getCellRangeByName(a).getValue() for a in addresses)


def fit_by_macro(o, tol):
    """A1:A2 after WS_Simplex(B1, A1:A2, 500, tol) from the start (1, 1), in a document of its own."""
    document = o.load("private:factory/scalc", hidden=True)
    sheet = document.Sheets.getByIndex(0)
    try:
        sheet.getCellRangeByName("A1:A2").setDataArray(((1.0,), (1.0,)))
        sheet.getCellRangeByName("B1").setFormula(OBJECTIVE)
        quorbit = o.create("org.quorbit.QuorbitMacros")
        quorbit.SetAutoFit(1)
        quorbit.WS_Simplex(sheet.getCellRangeByName("B1"), sheet.getCellRangeByName("A1:A2"), 500, tol)
        quorbit.SetAutoFit(0)
        return values(sheet, "A1", "A2")
    finally:
        document.close(True)


def simplex_with_a_refused_tolerance(o, document, toolkit, screen, artifacts, fail):
    sheet = document.Sheets.getByIndex(0)
    cell = sheet.getCellRangeByName
    cell("A1:A2").setDataArray(((1.0,), (1.0,)))
    cell("B1").setFormula(OBJECTIVE)
    cell("D1").setString(USERS_EDIT)

    menu = Menu(o, toolkit, "WS_Simplex", fail)
    if not menu.answer(("B1", "A1:A2", None, "0.5")):  # objCell, paramRange, maxIter as proposed, tol
        return
    refusal = dialog_in_front(toolkit)
    if role_of(refusal) != ALERT:
        return fail("WS_Simplex: tol 0.5 is not refused")
    time.sleep(0.5)  # let the box paint
    calc_screenshot.xwd_to_png(screen, os.path.join(artifacts, PICTURE))
    expected = ('tol: "0.5" is not a number in the office\'s locale setting (de-DE). Write numbers as 0,5 or 1.500 '
                'or 1E-8 (decimal separator ",", thousands separator ".").')
    if message_text(refusal) != expected:
        fail("WS_Simplex: the refusal reads %r" % message_text(refusal))
    answer(refusal, "OK")
    again = dialog_in_front(toolkit)
    if role_of(again) != DIALOG or field_text(again) != "0.5":
        return fail("WS_Simplex: the tolerance is not asked again with 0.5 proposed")
    answer(again, "OK", "0,5")
    if not menu.keep_fit("Simplex"):
        return

    fitted = values(sheet, "A1", "A2")
    half, five = fit_by_macro(o, 0.5), fit_by_macro(o, 5)
    if not (all(math.isclose(a, b, rel_tol=1e-12) for a, b in zip(fitted, half)) and half != five):
        fail("WS_Simplex: the menu's fit gives %r; from a macro tol 0.5 gives %r, tol 5 %r" % (fitted, half, five))
    if cell("B1").getFormula() != OBJECTIVE:
        fail("WS_Simplex: the objective's formula became %r" % cell("B1").getFormula())
    o.dispatch(document, ".uno:Undo")
    if values(sheet, "A1", "A2") != (1.0, 1.0) or cell("D1").getString() != USERS_EDIT:
        fail("WS_Simplex: one Undo leaves A1, A2 at %r and D1 at %r" %
             (values(sheet, "A1", "A2"), cell("D1").getString()))
    o.dispatch(document, ".uno:Undo")
    if cell("D1").getString() != "":
        fail("WS_Simplex: the second Undo does not reach the user's edit before the fit")


def bfgs_with_results(o, document, toolkit, fail):
    """A bowl whose inverse Hessian is diag(1/2, 1/4)."""
    sheet = document.Sheets.getByIndex(0)
    cell = sheet.getCellRangeByName
    cell("A1:A2").setDataArray(((0.5,), (0.5,)))
    cell("B1").setFormula("=(A1-3)^2+2*(A2+1)^2+5")
    undo = document.UndoManager
    steps = len(undo.getAllUndoActionTitles())
    menu = Menu(o, toolkit, "WS_BFGS", fail)
    # objCell, paramRange, maxIter, tol, the results' cell
    if not (menu.answer(("B1", "A1:A2", None, "0,001", "D3")) and menu.keep_fit("BFGS")):
        return
    hessian = values(sheet, "D3", "E4")
    titles = undo.getAllUndoActionTitles()
    if not (math.isclose(hessian[0], 0.5, abs_tol=1e-3) and math.isclose(hessian[1], 0.25, abs_tol=1e-3)):
        fail("WS_BFGS: the inverse Hessian's diagonal in D3 and E4 is %r" % (hessian,))
    if len(titles) != steps + 1 or titles[0] != "Quorbit: WS_BFGS":
        fail("WS_BFGS: the menu adds the Undo steps %r" % (titles[:len(titles) - steps],))
    o.dispatch(document, ".uno:Undo")
    after = (values(sheet, "A1", "A2"), cell("D3").getType().value)
    if after != ((0.5, 0.5), "EMPTY"):
        fail("WS_BFGS: one Undo leaves A1:A2 and D3 at %r" % (after,))


def mantel_iterations(o, document, toolkit, fail):
    """The Mantel-test window's iterations: "9.99" refused, "1.000" read as 1000 (1000 permutations, as asked)."""
    sheet = document.Sheets.getByIndex(0)
    labels = ("", "a", "b", "c", "d")
    first = ((0, 1, 2, 3), (1, 0, 4, 5), (2, 4, 0, 6), (3, 5, 6, 0))
    second = ((0, 2, 1, 5), (2, 0, 3, 4), (1, 3, 0, 2), (5, 4, 2, 0))
    for corner, matrix in (("H1:L5", first), ("H7:L11", second)):
        rows = [labels] + [(labels[i + 1],) + tuple(float(v) for v in row) for i, row in enumerate(matrix)]
        sheet.getCellRangeByName(corner).setDataArray(tuple(rows))
    quorbit = o.create("org.quorbit.QuorbitMacros")
    window = threading.Thread(daemon=True, target=lambda: quorbit.dMantelFromRange(
        sheet.getCellRangeByName("H1:L5"), sheet.getCellRangeByName("H7:L11")))
    window.start()
    dialog = dialog_in_front(toolkit, DIALOG)
    if dialog is None:
        return fail("Mantel test: the window does not show")
    iterations = next((c for c in contexts(dialog.getAccessibleContext())
                       if c.getAccessibleRole() == TEXT and c.getText() == "999"), None)
    if iterations is None:
        answer(dialog, "Close")
        return fail("Mantel test: no iterations field holding 999")
    iterations.setText("9.99")
    answer(dialog, "2. Compute test", closes=False)
    refusal = dialog_in_front(toolkit, ALERT)
    expected = ('Iterations to perform: "9.99" is not a number in the office\'s locale setting (de-DE). Write numbers '
                'as 0,5 or 1.500 or 1E-8 (decimal separator ",", thousands separator ".").')
    if refusal is None or message_text(refusal) != expected:
        fail("Mantel test: the iterations 9.99 are not refused: %r" % (refusal and message_text(refusal)))
    if refusal is not None:
        answer(refusal, "OK")
    iterations.setText("1.000")
    answer(dialog, "2. Compute test", closes=False)
    deadline = time.monotonic() + 15
    while "permutations" not in message_text(dialog) and time.monotonic() < deadline:
        time.sleep(0.2)
    if "(1000 permutations)" not in message_text(dialog):
        fail("Mantel test: 1.000 iterations give %r" % message_text(dialog))
    answer(dialog, "Close")
    window.join(10)
    if window.is_alive():
        fail("Mantel test: the window does not close")


def run(oxt, artifacts):
    started = time.monotonic()
    work = os.environ["QUORBIT_WORK"]
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile")
    office.seed_profile(profile, settings=[GERMAN])
    office.install_extension(profile, oxt)
    screen_folder = os.path.join(work, "screen")
    os.makedirs(screen_folder)
    xvfb, display = calc_screenshot.start_screen(screen_folder, os.path.join(work, "xvfb.pid"))
    failures = []
    try:
        os.environ["DISPLAY"] = display
        with office.Office(profile, headless=False, pid_file=os.path.join(work, "soffice.pid")) as o:
            document = o.load("private:factory/scalc", hidden=False)
            try:
                toolkit = o.create("com.sun.star.awt.Toolkit")
                screen = os.path.join(screen_folder, "Xvfb_screen0")
                simplex_with_a_refused_tolerance(o, document, toolkit, screen, artifacts, failures.append)
                bfgs_with_results(o, document, toolkit, failures.append)
                mantel_iterations(o, document, toolkit, failures.append)
            finally:
                # A dialog left open by a failure vetoes the close; soffice is stopped all the same.
                with contextlib.suppress(Exception):
                    document.setModified(False)
                    document.close(True)
    finally:
        calc_screenshot.stop_screen(xvfb)
    return office.report(failures, "3 dialogs", started)


def main():
    office.main_with_oxt_and_artifacts(__file__, run, TIME_LIMIT, "the Quorbit menu on screen",
                                       helpers=[os.path.join(HERE, "calc_screenshot.py")])


if __name__ == "__main__":
    main()
