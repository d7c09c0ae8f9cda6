"""A workbook received from someone else writes no file in Calc until the user
allows it through the office's own windows, under an English and a German
office locale:

- a workbook saved with a dJson cell that names an existing file (made in a
  headless office, which cancels every question: not written there either) is
  opened on a screen of its own (Xvfb): no question, the file unchanged, the
  cell says why;
- the cell entered again asks a question that names the workbook, the
  function and the file; No leaves the file unchanged;
- the Quorbit menu's AllowFileWrites asks about the workbook; Yes recalculates
  it, and the cell's question about replacing the file, answered Yes, writes it.

The questions are answered as a user would, by pressing their buttons through
the office's accessibility interface; a picture of each goes to the artifacts
folder.

calc_file_writes_test.py --oxt build/quorbit.oxt --artifacts DIR
As root it runs itself as an unprivileged user (see office.py).
"""

import os
import shutil
import sys
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402
import calc_screenshot  # noqa: E402

TIME_LIMIT = 150
LOCALES = (("english", "en-US"), ("german", "de-DE"))
ALLOW_MENU = "vnd.sun.star.script:QuorbitMenu.Menu.AllowFileWritesMenu?language=Basic&location=application"
OLD = "the user's own file\n"
JSON = '{ items: [\r\n{ id: 1,\r\n"site": "Fenwick"\r\n}\r\n]}\r\n'


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def make_workbook(o, workbook, target):
    """The workbook a user receives: a table and a dJson cell naming `target`."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    sheet.getCellRangeByName("A1").setString("site")
    sheet.getCellRangeByName("A2").setString("Fenwick")
    sheet.getCellRangeByName("C1").setFormula('=dJson(A1:A2;"%s")' % target)
    document.calculateAll()
    cell = sheet.getCellRangeByName("C1").getString()
    document.storeToURL(office.file_url(workbook), office.props(FilterName="calc8"))
    document.close(True)
    return cell


def accessible_children(context):
    for k in range(context.getAccessibleChildCount()):
        child = context.getAccessibleChild(k)
        if child is not None:
            yield child.getAccessibleContext()


def role(name):
    import uno
    return uno.getConstantByName("com.sun.star.accessibility.AccessibleRole." + name)


def wait_for_question(toolkit, containing, seconds=20):
    """The office's message box on screen whose text holds `containing`, as its accessible context."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for k in range(toolkit.getTopWindowCount()):
            window = toolkit.getTopWindow(k)
            if not window.isVisible():
                continue
            context = window.getAccessibleContext()
            if context.getAccessibleRole() == role("ALERT") and containing in question_text(context):
                return context
        time.sleep(0.1)
    return None


def question_text(context):
    return "\n".join(c.getAccessibleName() for c in accessible_children(context))


def press(context, names):
    """Presses the button whose name is one of `names` (the office's language may differ)."""
    for c in accessible_children(context):
        if c.getAccessibleRole() == role("PUSH_BUTTON") and c.getAccessibleName().replace("~", "") in names:
            c.doAccessibleAction(0)
            return True
    return False


def answer(o, screen, picture, action, names, expected_texts, failures, what):
    """Runs `action` (which opens a question whose text holds the first of
    `expected_texts`, and waits for it) in a thread, takes a picture of the
    question, checks that it names every one of `expected_texts` and presses
    the button."""
    toolkit = o.create("com.sun.star.awt.Toolkit")
    errors = []

    def run():
        try:
            action()
        except Exception:
            errors.append(traceback.format_exc())
    call = threading.Thread(target=run)
    call.start()
    question = wait_for_question(toolkit, expected_texts[0])
    if question is None:
        failures.append("%s: no question was asked" % what)
        call.join(20)
        return
    time.sleep(0.5)  # painted
    calc_screenshot.xwd_to_png(screen, picture)
    text = question_text(question)
    for expected in expected_texts:
        if expected not in text:
            failures.append("%s: the question does not name %r:\n%s" % (what, expected, text))
    if not press(question, names):
        failures.append("%s: no button %r in the question" % (what, names))
    call.join(30)
    if call.is_alive():
        failures.append("%s: the call did not end after the answer" % what)
    failures.extend(errors)


def run_locale(oxt, work, artifacts, name, locale, failures):
    profile = os.path.join(work, "profile-" + name)
    office.seed_profile(profile, settings=[("/org.openoffice.Setup/L10N", "ooSetupSystemLocale", locale)])
    office.install_extension(profile, oxt)
    folder = os.path.join(work, "files-" + name)
    os.makedirs(folder)
    target = os.path.join(folder, "data.js")
    with open(target, "w", encoding="utf-8") as f:
        f.write(OLD)
    workbook = os.path.join(folder, "received.ods")

    # A profile of its own for the headless office: a second office on the
    # same profile would hand its document to the first while that one ends.
    maker = profile + "-headless"
    shutil.copytree(profile, maker, symlinks=True)
    with office.Office(maker, pid_file=os.path.join(work, "soffice-headless.pid")) as o:
        cell = make_workbook(o, workbook, target)
    if read(target) != OLD or "Not written" not in cell:
        failures.append("%s: headless, the cell writes: %r" % (name, cell))

    pid_file = os.path.join(work, "soffice-screen.pid")
    with calc_screenshot.virtual_screen(os.path.join(work, "screen-" + name)) as screen, \
            office.Office(profile, headless=False, documents=[workbook], pid_file=pid_file) as o:
        document = o.opened_spreadsheet()
        if document is None:
            failures.append("%s: the workbook did not open" % name)
            return
        time.sleep(1)
        toolkit = o.create("com.sun.star.awt.Toolkit")
        shown = calc_screenshot.visible_windows(toolkit)
        cell = document.Sheets.getByIndex(0).getCellRangeByName("C1")
        if shown != 1 or read(target) != OLD or "while it is being opened" not in cell.getString():
            failures.append("%s: opening the workbook: %d windows, the cell %r, the file %r" %
                            (name, shown, cell.getString(), read(target)))

        formula = cell.getFormula()
        answer(o, screen, os.path.join(artifacts, "quorbit-calc-write-question-%s.png" % name),
               lambda: cell.setFormula(formula), ("No", "Nein"),
               ("replace an existing file", "received.ods", "dJson", target), failures,
               name + ": the cell entered again")
        if read(target) != OLD or "was not allowed" not in cell.getString():
            failures.append("%s: after No the cell %r, the file %r" % (name, cell.getString(), read(target)))

        frame = document.getCurrentController().getFrame()
        dispatcher = o.create("com.sun.star.frame.DispatchHelper")

        def allow():
            dispatcher.executeDispatch(frame, ALLOW_MENU, "", 0, ())

        def allow_then_replace():
            # The menu's question; once it is answered Yes the workbook is
            # recalculated and the cell asks about the file.
            answer(o, screen, os.path.join(artifacts, "quorbit-calc-allow-workbook-%s.png" % name), allow,
                   ("Yes", "Ja"), ("Allow the workbook", "received.ods", workbook), failures,
                   name + ": AllowFileWrites")

        menu = threading.Thread(target=allow_then_replace)
        menu.start()
        # The second question (replacing the file) opens while the menu's call still runs.
        replace = wait_for_question(toolkit, "replace an existing file", 40)
        if replace is None:
            failures.append("%s: no question about replacing the file after AllowFileWrites" % name)
        else:
            time.sleep(0.5)
            calc_screenshot.xwd_to_png(screen, os.path.join(artifacts, "quorbit-calc-replace-question-%s.png" %
                                                            name))
            if target not in question_text(replace) or not press(replace, ("Yes", "Ja")):
                failures.append("%s: the question about replacing: %s" % (name, question_text(replace)))
        menu.join(40)
        if read(target) != JSON or cell.getString() != "Saved JSON to file " + target:
            failures.append("%s: after the allowance the cell %r, the file %r" %
                            (name, cell.getString(), read(target)))
        document.close(True)


def run(oxt, artifacts):
    work = os.environ["QUORBIT_WORK"]
    office.use_extension_types(oxt, work)
    started = time.monotonic()
    failures = []
    for name, locale in LOCALES:
        try:
            run_locale(oxt, work, artifacts, name, locale, failures)
        except Exception:
            failures.append(name + " raised:\n" + traceback.format_exc())
    return office.report(failures, "%d office locales" % len(LOCALES), started)


def main():
    office.main_with_oxt_and_artifacts(__file__, run, TIME_LIMIT, "the Calc file-write tests",
                                       helpers=[os.path.join(HERE, "calc_screenshot.py")])


if __name__ == "__main__":
    main()
