"""Quorbit in LibreOffice Calc, end to end: installs build/quorbit.oxt into a
private profile, starts headless Calc and checks

- worksheet functions of every family in cells against the references of the
  families' unit tests, again after the document is saved as .ods and loaded;
- that random draws are kept at an ordinary recalculation and drawn anew at a
  hard one, on load, and with +0*RAND() at every recalculation;
- that bad input in a cell gives the export's error value and Calc answers on;
- that the cells of a range are read by one rule (a heading of a whole
  column skipped, an empty cell 0, a text 999996);
- that the Function Wizard marks only the optional arguments optional, and
  what each form of an argument in a cell gives;
- that the procedures run from a Basic macro on cell ranges (WS_Simplex
  minimises a small sheet and gives back the objective's formula).

Run by CTest: calc_test.py --oxt build/quorbit.oxt [--artifacts DIR]. As root
it runs itself as an unprivileged user (the office does not install extensions
for root). The whole run is bounded in time; soffice is stopped by its process
id on every way out.
"""

import argparse
import math
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402
import calc_cases  # noqa: E402

TIME_LIMIT = 150  # seconds for the whole run, office start and stop included
USE_CONFIG = 3  # com.sun.star.document.MacroExecMode: the office's own macro security (High unless changed)


class Checks:
    def __init__(self):
        self.failures = []
        self.count = 0

    def expect(self, condition, message):
        self.count += 1
        if not condition:
            self.failures.append(message)
            print("FAIL: " + message)


def close_enough(actual, expected, tolerance):
    if expected is None:
        return actual is None
    if isinstance(expected, str):
        return actual == expected
    if not isinstance(actual, float):
        return False
    return math.isclose(actual, expected, rel_tol=tolerance, abs_tol=tolerance)


def cell_values(sheet, address):
    """The range's values as rows: numbers, texts, or None for an error."""
    rows = []
    cells = sheet.getCellRangeByName(address)
    count_rows = cells.RangeAddress.EndRow - cells.RangeAddress.StartRow + 1
    count_columns = cells.RangeAddress.EndColumn - cells.RangeAddress.StartColumn + 1
    for i in range(count_rows):
        row = []
        for j in range(count_columns):
            cell = cells.getCellByPosition(j, i)
            if cell.getError():
                row.append(None)
            elif cell.Type.value == "TEXT" or (cell.Type.value == "FORMULA" and cell.FormulaResultType2 == 2):
                row.append(cell.getString())
            else:
                row.append(cell.getValue())
        rows.append(row)
    return rows


def enter_case(sheet, case):
    for address, rows in case.inputs.items():
        corner = sheet.getCellRangeByName(address).RangeAddress
        for i, row in enumerate(rows):
            for j, value in enumerate(row):
                cell = sheet.getCellByPosition(corner.StartColumn + j, corner.StartRow + i)
                if isinstance(value, str):
                    cell.setString(value)
                elif value is not None:
                    cell.setValue(value)
    target = sheet.getCellRangeByName(case.target)
    if case.array:
        target.setArrayFormula(case.formula)
    else:
        target.setFormula(case.formula)


def check_case(checks, sheet, case, when):
    actual = cell_values(sheet, case.target)
    expected = case.expected if isinstance(case.expected, list) else [[case.expected]]
    same = len(actual) == len(expected) and all(
        len(a) == len(e) and all(close_enough(x, y, case.tolerance) for x, y in zip(a, e))
        for a, e in zip(actual, expected))
    checks.expect(same, "%s (%s) %s: %s gives %r, expected %r" % (
        case.name, case.source, when, case.formula, actual, expected))


def test_families(checks, o, artifacts):
    """Every case in a sheet of its own; checked, saved, loaded, checked."""
    document = o.new_spreadsheet()
    sheets = document.Sheets
    for k, case in enumerate(calc_cases.FAMILY_CASES):
        name = "C%d" % k
        sheets.insertNewByName(name, sheets.Count)
        enter_case(sheets.getByName(name), case)
    document.calculateAll()
    for k, case in enumerate(calc_cases.FAMILY_CASES):
        check_case(checks, sheets.getByName("C%d" % k), case, "in the cell")
    path = os.path.join(artifacts, "quorbit-functions.ods")
    document.storeToURL(office.file_url(path), office.props(FilterName="calc8"))
    document.close(True)
    reloaded = o.load(office.file_url(path))
    for k, case in enumerate(calc_cases.FAMILY_CASES):
        check_case(checks, reloaded.Sheets.getByName("C%d" % k), case, "after save and load")
    reloaded.close(True)


def test_random_draws(checks, o, artifacts):
    """A random deviate keeps its draw at an ordinary recalculation and draws
    anew at a hard one and on load; with +0*RAND() at every recalculation."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    plain = sheet.getCellRangeByName("A1")
    volatile = sheet.getCellRangeByName("A2")
    plain.setFormula("=dRandReal(0;1)")
    volatile.setFormula("=dRandReal(0;1)+0*RAND()")
    document.calculateAll()
    first = plain.getValue(), volatile.getValue()
    checks.expect(all(0 <= x <= 1 for x in first), "dRandReal(0;1) draws in [0, 1]: %r" % (first,))
    sheet.getCellRangeByName("B1").setValue(7)  # a change elsewhere
    document.calculate()
    checks.expect(plain.getValue() == first[0], "dRandReal keeps its draw at an ordinary recalculation")
    checks.expect(volatile.getValue() != first[1], "dRandReal()+0*RAND() draws anew at every recalculation")
    document.calculateAll()
    hard = plain.getValue()
    checks.expect(hard != first[0], "dRandReal draws anew at a hard recalculation")
    path = os.path.join(artifacts, "quorbit-random-draws.ods")
    document.storeToURL(office.file_url(path), office.props(FilterName="calc8"))
    document.close(True)
    reloaded = o.load(office.file_url(path))
    checks.expect(reloaded.Sheets.getByIndex(0).getCellRangeByName("A1").getValue() != hard,
                  "dRandReal draws anew when the workbook is loaded")
    reloaded.close(True)


def test_mantel_result_stays(checks, o, artifacts):
    """A Mantel test is not a random number: its saved P opens as saved (Calc
    recomputes add-in cells on load), stays when a sheet is inserted or
    removed, and the seed argument picks other permutations; a missing
    distance (NA) is refused."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    n = 30
    # Distances with a weak relation, so that P lies well inside (0, 1).
    first = tuple(tuple(float(abs(i - j) + (i * j) % 5) if i != j else 0.0 for j in range(n)) for i in range(n))
    second = tuple(tuple(float((7 * i + 7 * j + i * j) % 13) if i != j else 0.0 for j in range(n)) for i in range(n))
    sheet.getCellRangeByPosition(0, 0, n - 1, n - 1).setDataArray(first)
    sheet.getCellRangeByPosition(0, n, n - 1, 2 * n - 1).setDataArray(second)
    cells = {"AH1": "=dMantel(A1:AD30;A31:AD60;999;0;0)", "AH2": "=dMantel(A1:AD30;A31:AD60;999;0;0;7)",
             "AH3": "=dRandReal(0;1)", "AH4": "=dMantel(A1:AD30;A31:AD60;999;0;0)"}
    for address, formula in cells.items():
        sheet.getCellRangeByName(address).setFormula(formula)
    document.calculateAll()
    p = sheet.getCellRangeByName("AH1").getValue()
    seeded = sheet.getCellRangeByName("AH2").getValue()
    checks.expect(0.01 < p < 0.99 and sheet.getCellRangeByName("AH4").getValue() == p,
                  "dMantel gives one P for the same matrices, whatever was drawn between: %r" % p)
    checks.expect(seeded != p and 0 < seeded < 1, "another seed, other permutations: %r and %r" % (p, seeded))
    document.Sheets.insertNewByName("Inserted", 0)
    document.calculate()
    checks.expect(sheet.getCellRangeByName("AH1").getValue() == p, "dMantel keeps its P when a sheet is inserted")
    document.Sheets.removeByName("Inserted")
    document.calculateAll()
    checks.expect(sheet.getCellRangeByName("AH1").getValue() == p
                  and sheet.getCellRangeByName("AH2").getValue() == seeded,
                  "dMantel keeps its P when a sheet is removed and at a hard recalculation")
    path = os.path.join(artifacts, "quorbit-mantel.ods")
    document.storeToURL(office.file_url(path), office.props(FilterName="calc8"))
    document.close(True)
    reloaded = o.load(office.file_url(path))
    again = reloaded.Sheets.getByIndex(0)
    checks.expect(again.getCellRangeByName("AH1").getValue() == p
                  and again.getCellRangeByName("AH2").getValue() == seeded,
                  "a saved Mantel P opens as saved: %r, %r" % (again.getCellRangeByName("AH1").getValue(),
                                                               again.getCellRangeByName("AH2").getValue()))
    again.getCellRangeByName("A2").setString("NA")  # below the diagonal, as R's write.csv writes a missing distance
    reloaded.calculate()
    checks.expect(again.getCellRangeByName("AH1").getValue() == 999996,
                  "a missing distance gives 999996: %r" % again.getCellRangeByName("AH1").getValue())
    reloaded.close(True)


def test_bad_input(checks, o):
    """The export's error value in the cell, and Calc answers on."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    for k, case in enumerate(calc_cases.BAD_INPUT_CASES):
        column = 3 * k
        case = case._replace(inputs={shift(a, column): v for a, v in case.inputs.items()},
                             formula=shift_formula(case.formula, column), target=shift(case.target, column))
        enter_case(sheet, case)
        document.calculateAll()
        check_case(checks, sheet, case, "bad input")
        probe = sheet.getCellByPosition(column, 40)
        probe.setFormula("=1+1")
        document.calculateAll()
        checks.expect(probe.getValue() == 2, "Calc answers after %s" % case.name)
    document.close(True)


def shift(address, columns):
    """A1-style address moved right by a number of columns (A..Z and AA.. only)."""
    def move(part):
        letters = "".join(ch for ch in part if ch.isalpha())
        digits = part[len(letters):]
        n = 0
        for ch in letters:
            n = n * 26 + ord(ch) - 64
        n += columns
        text = ""
        while n:
            n, r = divmod(n - 1, 26)
            text = chr(65 + r) + text
        return text + digits
    return ":".join(move(p) for p in address.split(":"))


def shift_formula(formula, columns):
    import re
    return re.sub(r"\b([A-Z]{1,2}[0-9]+)\b", lambda m: shift(m.group(1), columns), formula)


def test_simplex_macro(checks, o):
    """A Basic macro runs WS_Simplex on a small sheet: fitted with the
    question switched off; put back when the headless office cancels it."""
    document, script = o.document_with_macro(office.FIT_BY_MACRO, "FitByMacro")
    sheet = document.Sheets.getByIndex(0)
    objective = "=(A1-3)^2+(A2+1)^2+10*dMean(A1:A2)*0"
    for auto_fit, expected in ((1, (3.0, -1.0)), (0, (1.0, 1.0))):
        sheet.getCellRangeByName("A1").setValue(1)
        sheet.getCellRangeByName("A2").setValue(1)
        sheet.getCellRangeByName("B1").setFormula(objective)
        before = sheet.getCellRangeByName("B1").getFormula()
        script.invoke(("B1", "A1:A2", auto_fit), (), ())
        a1 = sheet.getCellRangeByName("A1").getValue()
        a2 = sheet.getCellRangeByName("A2").getValue()
        checks.expect(math.isclose(a1, expected[0], abs_tol=1e-5) and math.isclose(a2, expected[1], abs_tol=1e-5),
                      "WS_Simplex with SetAutoFit(%d) leaves the parameters at %r, expected %r" %
                      (auto_fit, (a1, a2), expected))
        checks.expect(sheet.getCellRangeByName("B1").getFormula() == before,
                      "WS_Simplex gives back the objective formula: %r" %
                      sheet.getCellRangeByName("B1").getFormula())
    document.close(True)


def test_every_function_by_name(checks, o):
    """Every worksheet function of the add-in is found by its name in a cell
    (stored under the add-in's service), and answers a call without arguments."""
    names = quorbit_function_names(o)
    checks.expect(len(names) > 150, "the add-in has %d worksheet functions" % len(names))
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    for row, name in enumerate(names):
        sheet.getCellByPosition(0, row).setFormula("=%s()" % name)
    document.calculateAll()
    for row, name in enumerate(names):
        cell = sheet.getCellByPosition(0, row)
        stored = cell.getFormula()
        checks.expect(stored.upper() == "=ORG.QUORBIT.QUORBITADDIN.%s()" % name.upper() and cell.getError() != 525,
                      "=%s() is stored as %s (error %d)" % (name, stored, cell.getError()))
    document.close(True)


def test_procedures(checks, o):
    """The procedures from a macro client on live ranges: outputs, the
    clipboard copy, the data block given back; the ones with dialogs or
    windows return at once headless, and Calc answers on."""
    quorbit = o.create("org.quorbit.QuorbitMacros")
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    cells = sheet.getCellRangeByName

    # pTimeIteration: A1 := B1 = A1 / 2 + 1 five times; C1 follows A1.
    cells("A1").setValue(1)
    cells("B1").setFormula("=A1/2+1")
    cells("C1").setFormula("=A1")
    _, means, variances, third, fourth = quorbit.pTimeIteration(cells("A1"), cells("B1"), cells("C1"), 5,
                                                                None, None, None, None)
    values, x = [], 1.0
    for _ in range(5):
        x = x / 2 + 1
        values.append(x)
    mean = sum(values) / 5
    variance = sum((v - mean) ** 2 for v in values) / 5
    checks.expect(math.isclose(means[0][0], mean, rel_tol=1e-14) and
                  math.isclose(variances[0][0], variance, rel_tol=1e-12) and third[0][0] == 0 and fourth[0][0] == 0,
                  "pTimeIteration gives %r %r %r %r, expected %r %r 0 0" %
                  (means, variances, third, fourth, mean, variance))

    # pMatrixMetric: the sum of a shuffled block is always 10; the block comes back in order.
    for k in range(4):
        cells("E%d" % (k + 1)).setValue(k + 1)
    cells("F1").setFormula("=SUM(E1:E4)")
    _, metric = quorbit.pMatrixMetric(cells("E1:E4"), cells("F1"), 1, 3, None)
    checks.expect(metric == ((10.0,), (10.0,), (10.0,)), "pMatrixMetric records %r" % (metric,))
    checks.expect([cells("E%d" % (k + 1)).getValue() for k in range(4)] == [1, 2, 3, 4],
                  "pMatrixMetric gives the data block back")
    checks.expect(clipboard_text(o) == "10\t\r\n10\t\r\n10\t\r\n",
                  "pMatrixMetric puts its table on the office's clipboard: %r" % clipboard_text(o))

    # Windows and dialogs: cancelled at once by the headless office.
    started = time.monotonic()
    checks.expect(quorbit.dMantelFromRange(cells("E1:E4"), cells("E1:E4")) == 0, "dMantelFromRange returns 0")
    quorbit.pMatrixPlot(cells("E1:E4"))
    quorbit.dGetDistance()
    quorbit.Filter_grid(0, 1, 2)  # UNO's spelling of filter_grid (Basic takes either)
    quorbit.delaminate(-9999)
    # The Quorbit menu's routine asks for the ranges: cancelled, it changes nothing.
    factory = o.create("com.sun.star.script.provider.MasterScriptProviderFactory")
    menu = factory.createScriptProvider("").getScript(
        "vnd.sun.star.script:QuorbitMenu.Menu.WS_SimplexMenu?language=Basic&location=application")
    menu.invoke((), (), ())
    checks.expect(time.monotonic() - started < 20, "the dialogs of the procedures return at once headless")
    probe = cells("H1")
    probe.setFormula("=dMean(E1:E4)")
    document.calculateAll()
    checks.expect(probe.getValue() == 2.5, "Calc answers after the procedures: %r" % probe.getValue())
    document.close(True)


def click(document, sheet, name, cells, start):
    """Presses the button `name` on `sheet` as a user would (through its
    control's accessible action) and waits a few seconds for `cells` to
    leave their values `start`: the office runs the button's action after
    the press returns. Gives the cells' values."""
    form = sheet.DrawPage.Forms.getByIndex(0)
    model = next(form.getByIndex(k) for k in range(form.Count) if form.getByIndex(k).Name == name)
    controller = document.CurrentController
    controller.setActiveSheet(sheet)
    controller.getControl(model).getAccessibleContext().doAccessibleAction(0)
    deadline = time.monotonic() + 10
    values = start
    while values == start and time.monotonic() < deadline:
        time.sleep(0.1)
        values = tuple(sheet.getCellRangeByName(c).getValue() for c in cells)
    return values


def test_demo_button(checks, o, demo):
    """The demo workbook holds no macros and binds no event to one: its button
    opens the extension's own macro, which fits the curve with WS_Simplex (the
    question switched off for the run) when pressed under the office's
    default macro security, and leaves the objective's formula; the other
    button puts the start values back."""
    document = o.desktop.loadComponentFromURL(office.file_url(demo), "_blank", 0,
                                              office.props(Hidden=True, MacroExecutionMode=USE_CONFIG))
    libraries = document.BasicLibraries
    modules = [name for library in libraries.getElementNames() if libraries.hasByName(library)
               for name in libraries.getByName(library).getElementNames()]
    checks.expect(not modules, "the demo workbook holds no macros: %r" % modules)
    sheet = document.Sheets.getByName("Fit")
    form = sheet.DrawPage.Forms.getByIndex(0)
    targets = {form.getByIndex(k).Name: form.getByIndex(k).TargetURL for k in range(form.Count)}
    events = [e.ScriptCode for k in range(form.Count) for e in form.getScriptEvents(k)]
    checks.expect(targets.get("FitDemoButton") ==
                  "vnd.sun.star.script:QuorbitMenu.Demo.FitDemo?language=Basic&location=application" and not events,
                  "the button opens the extension's macro and binds no event: %r %r" % (targets, events))
    objective = sheet.getCellRangeByName("F5").getFormula()
    quorbit = o.create("org.quorbit.QuorbitMacros")
    quorbit.SetAutoFit(1)
    a, b = click(document, sheet, "FitDemoButton", ("F2", "F3"), (5.0, 1.0))
    # scipy.optimize.curve_fit(lambda t, a, b: a * exp(-b * t), t, y, p0=[5, 1]) on the sheet's data
    checks.expect(math.isclose(a, 9.831236628555148, abs_tol=1e-4) and math.isclose(b, 0.49227095431507084,
                                                                                 abs_tol=1e-5),
                  "the demo's button fits a = %r, b = %r" % (a, b))
    checks.expect(sheet.getCellRangeByName("F5").getFormula() == objective, "the demo's objective keeps its formula")
    start = click(document, sheet, "ResetDemoButton", ("F2", "F3"), (a, b))
    checks.expect(start == (5.0, 1.0), "the demo's other button puts back the start values: %r" % (start,))
    quorbit.SetAutoFit(0)
    document.close(True)


def test_real_tables(checks, o):
    """Tables of the sizes ecologists have: a Mantel test of 500 sites in a
    cell, a quadratic dMultReg with its b2, dCYD over absences, a missing
    argument and a whole-column reference."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    n = 500
    # Distances |i - j| and the same plus a small disturbance: a correlation no
    # permutation reaches, so P = (0 + 1) / (999 + 1).
    first = tuple(tuple(float(abs(i - j)) for j in range(n)) for i in range(n))
    second = tuple(tuple(float(abs(i - j) + (i * j) % 7) for j in range(n)) for i in range(n))
    sheet.getCellRangeByPosition(0, 0, n - 1, n - 1).setDataArray(first)
    sheet.getCellRangeByPosition(0, n, n - 1, 2 * n - 1).setDataArray(second)
    other = document.Sheets
    other.insertNewByName("Small", 1)
    small = other.getByName("Small")
    mantel = small.getCellRangeByName("H1")
    name = "$'%s'." % sheet.getName()
    mantel.setFormula("=dMantel(%sA1:SF500;%sA501:SF1000;999;0;0)" % (name, name))
    # regression/tests/multreg_reference.py: the polynomial of order 2.
    small.getCellRangeByName("A1:B8").setDataArray(tuple(
        (float(x), y) for x, y in zip(range(1, 9), (3.2, 5.1, 9.3, 14.8, 22.9, 32.1, 43.8, 56.7))))
    table = small.getCellRangeByName("J1:N12")
    table.setArrayFormula("=dMultReg(A1:A8;B1:B8;1;0;2;2;0)")
    # distance/tests/distance_reference.py: CYD with absences.
    small.getCellRangeByName("A11:D13").setDataArray(((1.0, 0.0, 3.0, 0.0), (2.0, 0.0, 1.0, 5.0), (0.0, 0.0, 4.0, 2.0)))
    cao = small.getCellRangeByName("H3")
    cao.setFormula("=INDEX(dCYD(A11:D13);2;1)")
    missing = small.getCellRangeByName("H4")
    missing.setFormula("=dNormalDev()")
    empty_cell = small.getCellRangeByName("H5")
    empty_cell.setFormula("=dNormDist(Z99;0;1;1)")
    small.getCellRangeByName("F1:F5").setDataArray(((2.5,), (-1.0,), (7.25,), (3.0,), (0.125,)))
    column = small.getCellRangeByName("H6")
    column.setFormula("=dMean(F:F)")
    document.calculateAll()
    checks.expect(not mantel.getError() and mantel.getValue() == 0.001,
                  "a Mantel test of 500 sites gives %r (%s)" % (mantel.getValue(), mantel.getString()))
    rows = cell_values(small, "J1:N12")
    checks.expect(rows[3][0] == "b2" and math.isclose(rows[3][1], 0.9255952380952389, rel_tol=1e-12)
                  and math.isclose(rows[3][2], 0.015322034435055325, rel_tol=1e-9)
                  and rows[4][4] == "y = b0 + b1.x + b2.x^2",
                  "the quadratic dMultReg shows b2 and its equation: %r" % rows[:6])
    checks.expect(math.isclose(cao.getValue(), 0.4076811630614466, rel_tol=1e-14),
                  "dCYD over absences gives %r (%s)" % (cao.getValue(), cao.getString()))
    checks.expect(missing.getError() == 504, "=dNormalDev() gives %r (error %d), not Err:504" %
                  (missing.getValue(), missing.getError()))
    checks.expect(not empty_cell.getError() and empty_cell.getValue() == 0.5,
                  "an empty cell is 0: =dNormDist(Z99;0;1;1) gives %r" % empty_cell.getValue())
    checks.expect(not column.getError() and math.isclose(column.getValue(), 2.375, rel_tol=1e-15),
                  "=dMean(F:F) gives %r (%s)" % (column.getValue(), column.getString()))
    document.close(True)


def test_cells_of_every_kind(checks, o):
    """One rule for the cells of a range of numbers in Calc: a heading row of
    a whole-column reference is skipped (as AVERAGE skips it), an empty cell
    (or a formula giving the empty text) is 0, and a text, one that reads as
    a number too, gives 999996 in every family."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    cells = sheet.getCellRangeByName
    # A table as a CSV file opens: headings in row 1.
    cells("A1").setString("x")
    cells("B1").setString("y")
    cells("C1").setString("Weight")
    for i, (x, y, w) in enumerate(zip((1, 2, 3, 4, 5, 6, 7, 8), (3.1, 3.9, 7.2, 7.8, 11.5, 11.1, 15.9, 15.2),
                                      (42.5, 39.8, 44.1, 40.7, 43.3, 38.9, 41.6, 45.2))):
        cells("A%d" % (i + 2)).setValue(x)
        cells("B%d" % (i + 2)).setValue(y)
        cells("C%d" % (i + 2)).setValue(w)
    # Species tables: with 0 typed, with an empty cell, with ="" and with texts.
    species = ((1.0, 0.0, 3.0), (2.0, 0.0, 1.0), (0.0, 4.0, 2.0))
    for corner in ("E1", "E5", "E9", "E13", "E17"):
        start = cells(corner).CellAddress
        sheet.getCellRangeByPosition(start.Column, start.Row, start.Column + 2, start.Row + 2).setDataArray(species)
    cells("F5").setString("")  # an empty cell
    cells("F9").setFormula('=""')
    cells("F13").setString("x")
    cells("F17").setString("0")  # a text that reads as a number
    document.Sheets.insertNewByName("Row", 1)  # a whole row, its first cell the heading
    document.Sheets.getByName("Row").getCellRangeByName("A3:F3").setDataArray(
        (("Weight", 2.5, -1.0, 7.25, 3.0, 0.125),))
    formulas = {
        "J1": ("=dMean(C:C)-AVERAGE(C:C)", 0.0),
        "J2": ("=INDEX(dMultReg(A:A;B:B;1;0;1;0;0);2;2)-INDEX(dMultReg(A2:A9;B2:B9;1;0;1;0;0);2;2)", 0.0),
        "J3": ("=dMean(C1:C9)", 999996.0),  # the same cells as a block: the heading is a text
        "J4": ("=INDEX(dEuclidean(E5:G7);3;1)-INDEX(dEuclidean(E1:G3);3;1)", 0.0),
        "J5": ("=INDEX(dEuclidean(E9:G11);3;1)-INDEX(dEuclidean(E1:G3);3;1)", 0.0),
        "J6": ("=dEuclidean(E13:G15)", 999996.0),
        "J7": ("=dEuclidean(E17:G19)", 999996.0),
        "J8": ("=dMean(E17:G17)", 999996.0),
        "J9": ("=INDEX(dMultReg(F17:F19;G17:G19;1;0;1;0;0);1;1)", 999996.0),
        "J10": ("=INDEX(dMultReg(G17:G19;F17:F19;1;0;1;0;0);1;1)", 999996.0),
        "J11": ("=dMean(H1:H3)", 999996.0),  # nothing at all
        "J12": ("=dMean($Row.3:3)", 2.375),
    }
    for address, (formula, _) in formulas.items():
        cells(address).setFormula(formula)
    document.calculateAll()
    for address, (formula, expected) in formulas.items():
        actual = cell_values(sheet, address)[0][0]
        checks.expect(close_enough(actual, expected, 1e-12), "%s gives %r (%s), expected %r" % (
            formula, actual, cells(address).getString(), expected))
    document.close(True)


def test_matrix_file(checks, o):
    """A distance matrix filed from a cell (toFile = 1) lies in a folder of
    the office's own that only its user may enter; the folder it gives."""
    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    sheet.getCellRangeByName("A1:B3").setDataArray(((0.0, 0.0), (3.0, 4.0), (6.0, 8.0)))
    cells = sheet.getCellRangeByName("D1:D2")
    cells.setArrayFormula("=dEuclidean(A1:B3;1)")
    document.calculateAll()
    path = cells.getCellByPosition(0, 1).getString()
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    checks.expect(text.startswith("0\t0\t0\t\r\n5\t0\t0\t\r\n10\t5\t0\t\r\n"),
                  "the filed matrix: %r" % text)
    checks.expect(os.path.basename(folder).startswith("quorbit-") and os.stat(folder).st_mode & 0o777 == 0o700,
                  "the matrix file's folder %s has mode %o" % (folder, os.stat(folder).st_mode & 0o777))
    document.close(True)
    return folder


def quorbit_function_names(o):
    """The UNO names of the add-in's worksheet functions."""
    reflection = o.create("com.sun.star.reflection.CoreReflection")
    names = [m.Name.split(":")[-1] for m in reflection.forName("org.quorbit.XQuorbitFunctions").getMethods()]
    return [n for n in names if n not in ("queryInterface", "acquire", "release")]


def test_function_wizard(checks, o):
    """The Function Wizard marks only the optional arguments optional: for
    every function as its descriptions say ("(optional)" at the end), for a
    few as the table of exports has them; it files every function under one
    of Calc's own categories; and every form an argument takes in a cell
    gives what it gave before."""
    descriptions = o.create("com.sun.star.sheet.FunctionDescriptions")
    wizard, categories = {}, {}
    for k in range(descriptions.Count):
        entry = {p.Name: p.Value for p in descriptions.getByIndex(k)}
        wizard[entry["Name"].upper()] = entry.get("Arguments") or ()
        categories[entry["Name"].upper()] = entry.get("Category")
    names = quorbit_function_names(o)
    unmarked = []
    for name in names:
        arguments = wizard.get(name.upper())
        if arguments is None:
            unmarked.append(name + " missing")
            continue
        for a in arguments:
            if a.IsOptional != a.Description.endswith("(optional)"):
                unmarked.append("%s(%s): IsOptional %s" % (name, a.Name, a.IsOptional))
    checks.expect(not unmarked, "the Function Wizard marks arguments against their descriptions: %r" % unmarked[:10])
    for name, expected in calc_cases.WIZARD_OPTIONAL.items():
        shown = [a.IsOptional for a in wizard.get(name.upper(), ())]
        checks.expect(shown == expected, "the Function Wizard shows %s's arguments optional as %r, expected %r" %
                      (name, shown, expected))
    for name, expected in calc_cases.WIZARD_CATEGORY.items():
        checks.expect(categories.get(name.upper()) == expected, "the Function Wizard files %s under category %r, "
                      "expected %r" % (name, categories.get(name.upper()), expected))
    add_in = sorted(name for name in names if categories.get(name.upper()) == 11)
    checks.expect(add_in == calc_cases.WIZARD_ADD_INS,
                  "functions under Add-In in the Function Wizard: %r" % add_in[:10])

    document = o.new_spreadsheet()
    sheet = document.Sheets.getByIndex(0)
    for address, value in calc_cases.ARGUMENT_FORM_INPUTS.items():
        cell = sheet.getCellRangeByName(address)
        if isinstance(value, str) and value.startswith("="):
            cell.setFormula(value)
        elif isinstance(value, str):
            cell.setString(value)
        elif value is not None:
            cell.setValue(value)
    for row, (_, formula, _) in enumerate(calc_cases.ARGUMENT_FORMS):
        sheet.getCellByPosition(7, row).setFormula(formula)
    document.calculateAll()
    for row, (what, formula, expected) in enumerate(calc_cases.ARGUMENT_FORMS):
        address = "H%d" % (row + 1)
        actual = cell_values(sheet, address)[0][0]
        checks.expect(close_enough(actual, expected, 1e-14), "%s: %s gives %r (%s), expected %r" % (
            what, formula, actual, sheet.getCellRangeByName(address).getString(), expected))
    document.close(True)


def test_help_page(checks, o, oxt):
    """The extension holds its help page beside the library: a section for
    every family, the Mantel window's topic, and the Quorbit menu's Help item
    opens it: without a web browser on the desktop (as here), in the office."""
    import shutil
    import zipfile
    with zipfile.ZipFile(oxt) as package:
        names = package.namelist()
        page = package.read("ravellon.html").decode("utf-8") if "ravellon.html" in names else ""
        menu = package.read("Addons.xcu").decode("utf-8")
    checks.expect("libquorbit.so" in names and 'id="3407"' in page and 'id="dMantel"' in page
                  and 'id="regression"' in page, "the help page ships with its sections and topics")
    item = "service:org.quorbit.QuorbitMacros?help"
    checks.expect(item in menu, "the Quorbit menu has its Help item")
    if os.environ.get("BROWSER") or shutil.which("x-www-browser") or shutil.which("www-browser"):
        return  # the desktop's browser shows it
    document = o.new_spreadsheet()
    o.create("com.sun.star.frame.DispatchHelper").executeDispatch(
        document.CurrentController.Frame, item, "", 0, ())
    shown = [c for c in o.desktop.Components if c.supportsService("com.sun.star.document.OfficeDocument")
             and c.getURL().endswith("/ravellon.html")]
    checks.expect(len(shown) == 1, "Quorbit > Quorbit Help shows the page in the office: %r" %
                  [c.getURL() for c in o.desktop.Components])
    for c in shown:
        c.close(True)
    document.close(True)


def clipboard_text(o):
    import uno
    from com.sun.star.datatransfer import DataFlavor
    flavor = DataFlavor("text/plain;charset=utf-16", "Unicode-Text", uno.getTypeByName("string"))
    content = o.create("com.sun.star.datatransfer.clipboard.SystemClipboard").getContents()
    return content.getTransferData(flavor) if content and content.isDataFlavorSupported(flavor) else None


def run(oxt, artifacts, demo):
    work = os.environ.get("QUORBIT_WORK") or os.path.dirname(os.path.abspath(oxt))
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile")
    started = time.monotonic()
    office.seed_profile(profile)
    office.install_extension(profile, oxt)
    checks = Checks()
    matrix_folders = []
    with office.Office(profile, pid_file=os.path.join(work, "soffice.pid")) as o:
        try:
            matrix_folders.append(test_matrix_file(checks, o))
        except Exception:
            checks.failures.append("test_matrix_file raised:\n" + traceback.format_exc())
        for test, more in ((test_families, (artifacts,)), (test_random_draws, (artifacts,)),
                           (test_mantel_result_stays, (artifacts,)),
                           (test_bad_input, ()), (test_real_tables, ()), (test_cells_of_every_kind, ()),
                           (test_every_function_by_name, ()),
                           (test_function_wizard, ()),
                           (test_simplex_macro, ()), (test_procedures, ()), (test_demo_button, (demo,)),
                           (test_help_page, (oxt,))):
            begun = time.monotonic()
            try:
                test(checks, o, *more)
                print("%s: %.1f s" % (test.__name__, time.monotonic() - begun))
            except Exception:
                checks.failures.append(test.__name__ + " raised:\n" + traceback.format_exc())
                print(checks.failures[-1])
    # The office ends by itself, without a crash, and its temporary folder goes with it.
    checks.expect(o.exit_status == 0, "soffice ended with status %r" % o.exit_status)
    checks.expect(not any(os.path.exists(folder) for folder in matrix_folders),
                  "the matrix file's folder is left: %r" % matrix_folders)
    print("%d checks, %d failed, %.1f s" % (checks.count, len(checks.failures), time.monotonic() - started))
    return 1 if checks.failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--demo", required=True, help="the demo workbook")
    parser.add_argument("--artifacts", default=None)
    args = parser.parse_args()
    if os.getuid() == 0:
        status = office.run_unprivileged(
            os.path.abspath(__file__),
            ["--oxt", os.path.basename(args.oxt), "--demo", os.path.basename(args.demo), "--artifacts", "artifacts"],
            [args.oxt, args.demo, os.path.join(HERE, "calc_cases.py")], TIME_LIMIT + 20, args.artifacts)
        sys.exit(status)

    def tests():
        artifacts = args.artifacts or os.environ["QUORBIT_WORK"]
        os.makedirs(artifacts, exist_ok=True)
        return run(os.path.abspath(args.oxt), artifacts, os.path.abspath(args.demo))
    sys.exit(office.run_bounded(tests, TIME_LIMIT, "the Calc tests"))


if __name__ == "__main__":
    main()
