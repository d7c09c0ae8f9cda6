"""Writes the demo workbook examples/quorbit-demo.ods: one sheet per family of
Quorbit's worksheet functions with small inputs and the functions over them,
and a button that fits a curve with WS_Simplex from a macro. The workbook is
built in a headless Calc with the extension installed, so every formula is
stored as Calc stores Quorbit's functions.

make_demo.py --oxt build/quorbit.oxt --output examples/quorbit-demo.ods
(`make calc-demo`). As root it runs itself as an unprivileged user.
"""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
sys.path.insert(0, HERE)
import office  # noqa: E402

TIME_LIMIT = 120

READ_ME = [
    ("Quorbit worksheet functions in LibreOffice Calc", "title"),
    ("", None),
    ("Each sheet of this workbook shows a family of Quorbit's functions on small inputs.", None),
    ("Functions are called by their names in cells, e.g. =dEuclidean(A2:D7); Calc does not mind the case.", None),
    ("Functions that give a table are array formulas: select the cells, type the formula and press "
     "Ctrl+Shift+Enter.", None),
    ("The error codes 999995, 999996 and 999997 mean: array dimensions incorrect, an argument that could not be "
     "read, and any other numeric error (=RavError(code) gives the message).", None),
    ("", None),
    ("Random draws", "heading"),
    ("Calc recalculates an add-in function only when its arguments change, at a hard recalculation "
     "(Ctrl+Shift+F9) and when the workbook is loaded with recalculation on (Tools > Options > LibreOffice Calc > "
     "Formula > Recalculation on File Load: Always).", None),
    ("To draw anew at every change of the sheet, add +0*RAND() to the formula: =dNormalDev(0;1)+0*RAND().", None),
    ("", None),
    ("Procedures", "heading"),
    ("The procedures (WS_Simplex, WS_BFGS, WS_Marquardt, pMatrixMetric, pTimeIteration, pMatrixPlot, the Mantel "
     "window, ...) change cells or show windows: they run from the Quorbit menu, which asks for their ranges, or "
     "from macros through the service org.quorbit.QuorbitMacros, e.g.", None),
    ('   createUnoService("org.quorbit.QuorbitMacros").WS_Simplex(objectiveCell, parameterRange, 500, 1E-8)', None),
    ("The sheet Fit has a button that fits a curve this way.", None),
    ("", None),
    ("The office running these functions:", None),
]

# The buttons run macros of the extension's own Basic library (QuorbitMenu,
# module Demo): the office trusts them under any macro security, and the
# workbook holds no macros. A button opens the macro's URL (the action "Open
# document/web page") instead of binding its click to the macro: a workbook
# with an event bound to a macro, even the extension's, has its macros
# disabled at the office's default security (High).
DEMO_SCRIPT = "vnd.sun.star.script:QuorbitMenu.Demo.%s?language=Basic&location=application"


class Book:
    def __init__(self, document):
        self.document = document
        self.sheet = None

    def new_sheet(self, name):
        sheets = self.document.Sheets
        sheets.insertNewByName(name, sheets.Count)
        self.sheet = sheets.getByName(name)
        return self.sheet

    def cell(self, address):
        return self.sheet.getCellRangeByName(address)

    def put(self, address, rows):
        """Values from the cell on: a list of rows (numbers or texts)."""
        corner = self.cell(address).RangeAddress
        for i, row in enumerate(rows):
            for j, value in enumerate(row):
                target = self.sheet.getCellByPosition(corner.StartColumn + j, corner.StartRow + i)
                if isinstance(value, str):
                    target.setString(value)
                elif value is not None:
                    target.setValue(value)

    def label(self, address, text, bold=False):
        cell = self.cell(address)
        cell.setString(text)
        if bold:
            cell.CharWeight = 150.0

    def formula(self, address, formula):
        self.cell(address).setFormula(formula)

    def array(self, address, formula):
        """An array formula over exactly the cells its result takes."""
        probe = self.sheet.getCellRangeByName("ZZ1000")
        probe.setFormula("=ROWS(%s)" % formula[1:])
        self.document.calculateAll()
        rows = int(probe.getValue())
        probe.setFormula("=COLUMNS(%s)" % formula[1:])
        self.document.calculateAll()
        columns = int(probe.getValue())
        probe.setString("")
        probe.clearContents(1023)
        corner = self.cell(address).RangeAddress
        target = self.sheet.getCellRangeByPosition(corner.StartColumn, corner.StartRow,
                                                   corner.StartColumn + max(columns, 1) - 1,
                                                   corner.StartRow + max(rows, 1) - 1)
        target.setArrayFormula(formula)

    def widths(self, *columns):
        for index, width in enumerate(columns):
            self.sheet.Columns.getByIndex(index).Width = width


def read_me(book):
    sheet = book.document.Sheets.getByIndex(0)
    sheet.Name = "Quorbit"
    book.sheet = sheet
    for k, (text, style) in enumerate(READ_ME, start=1):
        book.label("A%d" % k, text, bold=style is not None)
        if style == "title":
            book.cell("A%d" % k).CharHeight = 16.0
    book.formula("A%d" % (len(READ_ME) + 1), "=dExcelVersion()")
    book.formula("A%d" % (len(READ_ME) + 3), '="Sheets: " & "Distances, Statistics, Tables, Matrices, Population, '
                                              'Regression, ODE, Sampling, Fit"')


def distances(book):
    book.new_sheet("Distances")
    book.label("A1", "Abundance of four species at six sites", True)
    book.put("A2", [["Site", "Sp1", "Sp2", "Sp3", "Sp4"],
                    ["S1", 12, 0, 4, 7], ["S2", 10, 2, 3, 9], ["S3", 0, 15, 8, 1],
                    ["S4", 1, 13, 9, 0], ["S5", 6, 6, 5, 4], ["S6", 14, 1, 2, 8]])
    book.label("G2", "Euclidean distances =dEuclidean(B3:E8)", True)
    book.array("G3", "=dEuclidean(B3:E8)")
    book.label("G10", "Bray-Curtis dissimilarities =dBrayCurtis(B3:E8)", True)
    book.array("G11", "=dBrayCurtis(B3:E8)")
    book.label("A11", "Mantel test of the two matrices", True)
    book.label("A12", "Matrix correlation =dMCorrel(G3:L8;G11:L16;1)")
    book.formula("E12", "=dMCorrel(G3:L8;G11:L16;1)")
    book.label("A13", "Significance, 999 permutations")
    book.formula("E13", "=dMantel(G3:L8;G11:L16;999;0;0)")
    book.label("A14", "(a random test: new permutations at Ctrl+Shift+F9)")


def statistics(book):
    book.new_sheet("Statistics")
    book.label("A1", "Weights of ten calves (kg)", True)
    book.put("A2", [[w] for w in (42.5, 39.8, 44.1, 40.7, 43.3, 38.9, 41.6, 45.2, 40.1, 42.0)])
    book.put("C2", [["Mean"], ["Variance"], ["Shapiro-Wilk"]])
    book.formula("D2", "=dMean(A2:A11)")
    book.formula("D3", "=dVariance(A2:A11)")
    book.array("D4", "=shapiro(A2:A11)")
    book.label("A14", "Growth curve and its spline", True)
    book.put("A15", [["Day", "Weight"], [0, 40], [10, 52], [20, 67], [30, 80], [40, 90]])
    book.put("D15", [["Day"], [5], [15], [25], [35]])
    book.label("E15", "=Spline(D16:D19;A16:A20;B16:B20)")
    book.array("E16", "=Spline(D16:D19;A16:A20;B16:B20)")


def tables(book):
    book.new_sheet("Tables")
    book.label("A1", "Vaccinated and sick calves", True)
    book.put("A2", [["", "Sick", "Healthy"], ["Vaccinated", 4, 36], ["Not vaccinated", 15, 25]])
    book.label("A6", "Fisher's exact test =dExact(B3:C4)", True)
    book.array("A7", "=dExact(B3:C4)")
    book.label("E6", "Odds ratio, 95% limits =dOR(B3:C4;0.05)", True)
    book.array("E7", "=dOR(B3:C4;0.05)")
    book.label("A14", "Chi-square test =dChiTest(B3:C4)", True)
    book.array("A15", "=dChiTest(B3:C4)")


def matrices(book):
    book.new_sheet("Matrices")
    book.label("A1", "A matrix", True)
    book.put("A2", [[4, -2, 1], [3, 6, -4], [2, 1, 8]])
    book.label("E1", "Inverse =dMatInv(A2:C4)", True)
    book.array("E2", "=dMatInv(A2:C4)")
    book.label("A6", "Determinant")
    book.formula("B6", "=Determ(A2:C4)")
    book.label("A8", "Eigenvalues (real, imaginary) =dEigVal(A2:C4)", True)
    book.array("A9", "=dEigVal(A2:C4)")
    book.label("E8", "A covariance matrix and its Cholesky factor", True)
    book.put("E9", [[4, 2, 0.6], [2, 9, -1.5], [0.6, -1.5, 1]])
    book.array("I9", "=dCholesky(E9:G11)")


def population(book):
    book.new_sheet("Population")
    book.label("A1", "Leslie matrix of three age classes", True)
    book.put("A2", [[0, 1, 5], [0.5, 0, 0], [0, 0.25, 0]])
    book.label("A6", "Growth rate (dominant eigenvalue)")
    book.formula("D6", "=dDomEig(A2:C4)")
    book.label("A8", "Stable age distribution", True)
    book.array("A9", "=dAgeDist(A2:C4)")
    book.label("C8", "Reproductive values", True)
    book.array("C9", "=dReprodValue(A2:C4;0)")
    book.label("F1", "Life-history report =dGeneration(A2:C4;0)", True)
    book.array("F2", "=dGeneration(A2:C4;0)")


def regression(book):
    book.new_sheet("Regression")
    book.label("A1", "Milk yield on two feeds", True)
    x1 = (1, 2, 3, 4, 5, 6, 7, 8)
    x2 = (2.5, 1.0, 4.0, 3.5, 6.0, 5.0, 8.5, 7.0)
    y = (3.1, 3.9, 7.2, 7.8, 11.5, 11.1, 15.9, 15.2)
    book.put("A2", [["x1", "x2", "y"]] + [[a, b, c] for a, b, c in zip(x1, x2, y)])
    book.label("E1", "Multiple linear regression =dMultReg(A3:B10;C3:C10;1;0;1;0;0)", True)
    book.array("E2", "=dMultReg(A3:B10;C3:C10;1;0;1;0;0)")


def ode(book):
    book.new_sheet("ODE")
    book.label("A1", "Logistic growth dN/dt = r N (1 - N/K)", True)
    book.put("A2", [["State", "Equation", "Start"], ["N", "r*N*(1-N/K)", 10], ["", "", ""],
                    ["Parameter", "Value"], ["K", 100], ["r", 0.5]])
    book.label("E1", "=dODEIntegrate(A3;B3;C3;A6:A7;B6:B7;0;10;20;0)", True)
    book.array("E2", "=dODEIntegrate(A3;B3;C3;A6:A7;B6:B7;0;10;20;0)")
    book.label("H2", "Exact N(T)", True)
    for k in range(21):
        book.formula("H%d" % (k + 3), "=100/(1+9*EXP(-0.5*E%d))" % (k + 3))


def sampling(book):
    book.new_sheet("Sampling")
    book.label("A1", "Latin hypercube samples (new draws at Ctrl+Shift+F9)", True)
    book.put("A2", [["Uniform 0-1", "Normal (0, 1)"]])
    book.array("A3", "=dLHS(0;1;10)")
    book.array("B3", "=dNormalLHS(0;1;10)")
    book.label("D1", "Bootstrap limits of the mean of the calves' weights", True)
    book.put("D2", [[w] for w in (42.5, 39.8, 44.1, 40.7, 43.3, 38.9, 41.6, 45.2, 40.1, 42.0)])
    book.array("F2", "=dBootstrapMean(D2:D11;1000;0.05;0)")
    book.label("A15", "A normal deviate drawn anew at every change of the sheet: =dNormalDev(10;2)+0*RAND()", True)
    book.formula("A16", "=dNormalDev(10;2)+0*RAND()")
    book.label("A18", "A shuffle of 1..8 =dShuffle(A19:A26)", True)
    book.put("A19", [[k] for k in range(1, 9)])
    book.array("B19", "=dShuffle(A19:A26)")


def fit(book):
    sheet = book.new_sheet("Fit")
    book.label("A1", "Decay of an antibody titre: y = a exp(-b t)", True)
    t = (0, 1, 2, 3, 4, 5, 6, 7)
    y = (9.8, 6.1, 3.6, 2.3, 1.3, 0.85, 0.52, 0.29)
    book.put("A2", [["t", "y", "fitted"]] + [[a, b, None] for a, b in zip(t, y)])
    for k in range(8):
        book.formula("C%d" % (k + 3), "=$F$2*EXP(-$F$3*A%d)" % (k + 3))
    book.put("E2", [["a", 5], ["b", 1]])
    book.label("E5", "Sum of squares")
    book.formula("F5", "=SUMPRODUCT((B3:B10-C3:C10)^2)")
    book.label("E7", "The button runs WS_Simplex from a macro of the extension (QuorbitMenu.Demo.FitDemo):")
    book.label("E8", "it minimises F5 over F2:F3 and asks whether to keep the fit.")
    add_button(book.document, sheet, "Fit with WS_Simplex", "FitDemo", 4, 9)
    add_button(book.document, sheet, "Start values", "ResetDemo", 4, 11)


def add_button(document, sheet, label, macro, column, row):
    """A push button on the sheet that runs a macro of the extension's Basic library."""
    import uno
    from com.sun.star.awt import Point, Size
    model = document.createInstance("com.sun.star.form.component.CommandButton")
    model.Label = label
    model.Name = macro + "Button"
    model.ButtonType = uno.Enum("com.sun.star.form.FormButtonType", "URL")
    model.TargetURL = DEMO_SCRIPT % macro
    shape = document.createInstance("com.sun.star.drawing.ControlShape")
    corner = sheet.getCellByPosition(column, row).Position
    shape.Position = Point(corner.X, corner.Y)
    shape.Size = Size(5000, 800)
    shape.Control = model
    sheet.DrawPage.add(shape)


def build(o, path):
    document = o.new_spreadsheet()
    book = Book(document)
    read_me(book)
    for family in (distances, statistics, tables, matrices, population, regression, ode, sampling, fit):
        family(book)
    controller = document.getCurrentController()
    if controller is not None:
        controller.setActiveSheet(document.Sheets.getByName("Distances"))
    document.calculateAll()
    document.storeToURL(office.file_url(path), office.props(FilterName="calc8"))
    document.close(True)


def run(oxt, output):
    work = os.environ["QUORBIT_WORK"]
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile")
    office.seed_profile(profile)
    office.install_extension(profile, oxt)
    with office.Office(profile, pid_file=os.path.join(work, "soffice.pid")) as o:
        build(o, output)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    name = os.path.basename(args.output)
    if os.getuid() == 0:
        artifacts = tempfile.mkdtemp(prefix="quorbit-demo-")
        try:
            status = office.run_unprivileged(os.path.abspath(__file__),
                                             ["--oxt", os.path.basename(args.oxt), "--output",
                                              os.path.join("artifacts", name)],
                                             [args.oxt], TIME_LIMIT + 20, artifacts)
            if status == 0:
                shutil.copy(os.path.join(artifacts, name), args.output)
        finally:
            shutil.rmtree(artifacts, ignore_errors=True)
        sys.exit(status)
    sys.exit(office.run_bounded(lambda: run(os.path.abspath(args.oxt), os.path.abspath(args.output)), TIME_LIMIT,
                                "writing the demo"))


if __name__ == "__main__":
    main()
