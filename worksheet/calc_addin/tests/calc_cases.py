"""The cases of the Calc tests: for each family of worksheet functions a
formula over a small sheet and the value that the family's unit tests hold
for it (named in `source`), and the bad-input cases with the error value the
export gives. Formulas are written as Calc's API takes them: ";" between
arguments. A case whose result is a table is entered as an array formula over
`target`; `expected` then lists its rows."""

import math
from collections import namedtuple

import office

Case = namedtuple("Case", "name source inputs formula target array expected tolerance")


def case(name, source, inputs, formula, expected, target="H1", array=False, tolerance=1e-12):
    return Case(name, source, inputs, formula, target, array, expected, tolerance)


def lower_triangle(values, n=4):
    """An n x n matrix with `values` below the diagonal, row by row, zeros elsewhere."""
    rows = [[0.0] * n for _ in range(n)]
    k = 0
    for i in range(1, n):
        for j in range(i):
            rows[i][j] = values[k]
            k += 1
    return rows


LESLIE = [[0, 1, 5], [0.5, 0, 0], [0, 0.25, 0]]

FAMILY_CASES = [
    # core: host values and error codes
    case("RavError", "core/tests/host_conversions_test.cpp", {},
         "=RavError(999996)", "DLL_MEM_ERROR: Memory allocation error"),
    case("dStripSheetNames", "the sheet qualifier goes, its bracket stays", {},
         '=dStripSheetNames("=SUM(Sheet1!A1:A3)")', "=SUM(A1:A3)"),
    # core: the host's version is the running office's
    case("dExcelVersion", "the office's version", {},
         "=dExcelVersion()", office.office_version("ooSetupVersionAboutBox")),
    # generators
    case("dRandState", "generators: fixed mode is off after the load", {},
         "=dRandState()", 0.0),
    # deviates and distributions
    case("dNormDist", "deviates/tests/deviates_test.cpp: normal cdf", {},
         "=dNormDist(1.3;0.5;2;1)", 0.6554217416103242),
    # resampling: a shuffle keeps every value
    case("dShuffle", "resampling: a permutation of 1..5", {"A1": [[1], [2], [3], [4], [5]]},
         "=SUM(dShuffle(A1:A5))", 15.0),
    # bootstrap: the limits bracket the mean
    case("dBootstrapMean", "bootstrap: the percentile limits bracket the sample mean",
         {"A1": [[x] for x in (42.5, 39.8, 44.1, 40.7, 43.3, 38.9, 41.6, 45.2, 40.1, 42.0)]},
         "=AND(INDEX(dBootstrapMean(A1:A10;200;0.05;0);1;1)<AVERAGE(A1:A10);"
         "INDEX(dBootstrapMean(A1:A10;200;0.05;0);1;2)>AVERAGE(A1:A10))", 1.0),
    # likelihoods
    case("dPoissonLike", "deviates/tests/likelihood_test.cpp: Poisson, single prediction",
         {"A1": [[2], [3]]}, "=dPoissonLike(A1:A2;2.5;-1)", 2.903452990417225),
    # descriptive statistics
    case("dMean", "statistics/tests/descriptive_test.cpp", {"A1": [[2.5, -1, 7.25, 3, 0.125]]},
         "=dMean(A1:E1)", 2.375),
    case("dVariance", "statistics/tests/descriptive_test.cpp", {"A1": [[2.5, -1, 7.25, 3, 0.125]]},
         "=dVariance(A1:E1)", 10.15625),
    # two-by-two tables
    case("dOR", "statistics/tests/tables_test.cpp: 10, 90, 5, 95", {"A1": [[10, 90], [5, 95]]},
         "=dOR(A1:B2;0.05)",
         [["OR", 2.111111111111111], ["SE log OR", 0.5671308728156005], ["LCL(or)", 0.6946538025093254],
          ["UCL(or)", 6.415843557405648]], target="D1:E4", array=True, tolerance=1e-13),
    # matrix algebra
    case("Determ", "matrix/tests/matrix_test.cpp", {"A1": [[4, -2, 1], [3, 6, -4], [2, 1, 8]]},
         "=Determ(A1:C3)", 263.0, tolerance=1e-11),
    # array shaping
    case("Eye", "shaping: the identity", {}, "=Eye(3)",
         [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]], target="D1:F3", array=True),
    # distance matrices
    case("dEuclidean", "distances of (0,0), (3,4), (6,8)", {"A1": [[0, 0], [3, 4], [6, 8]]},
         "=dEuclidean(A1:B3;0)", [[0, 0, 0], [5, 0, 0], [10, 5, 0]], target="D1:F3", array=True),
    # the Mantel test's statistic
    case("dMCorrel", "distance/tests/mantel_statistics_test.cpp (numpy corrcoef)",
         {"A1": lower_triangle([3, 5, 4, 8, 6, 7]), "F1": lower_triangle([1, 4, 2, 6, 5, 9])},
         "=dMCorrel(A1:D4;F1:I4;1)", 0.8720166746656904, target="K1", tolerance=1e-14),
    # contingency tests
    case("dChiTest", "contingency/tests/contingency_test.cpp: 2 x 2 takes Yates", {"A1": [[10, 20], [30, 40]]},
         "=dChiTest(A1:B2)",
         [["Chi2 (with Yates continuity correction)", 0.44642857142857142857], ["df", 1.0],
          ["P value", 0.50403586645250473914], ["Error report", "No errors encountered"]],
         target="D1:E4", array=True, tolerance=1e-13),
    # windows: the rainbow colour
    case("dRainbow", "windows/tests/windows_test.cpp: 580 nm", {}, "=dRainbow(0.5;0;1)", 65535.0),
    # worksheet optimisers' transforms
    case("TanForm", "optimisers/tests/optimisers_test.cpp", {}, "=TanForm(0.3;-1;2)",
         -0.212556561670022137411096376866, tolerance=1e-15),
    case("ArcTanForm", "optimisers/tests/optimisers_test.cpp", {}, "=ArcTanForm(-2.5;1;3)",
         1.24223788318168679744716517874, tolerance=1e-15),
    # likelihood fitting
    case("dFit", "fitting/tests/likelihood_fitting_test.cpp: normal line, minimum -log likelihood",
         {"A1": [["a", 0, -1e6, 1e6], ["b", 1.5, -1e6, 1e6], ["STAT1", 0.5, 0, 10]],
          "F1": [[1, 2.1], [2, 3.9], [3, 6.2], [4, 7.8], [5, 10.1]]},
         '=INDEX(dFit("y";"a + b * T";0;"NOR";A1:A3;B1:B3;C1:C3;D1:D3;F1:F5;G1:G5;3;0;-999;5000;1E-9;0;0;0;0);1;1)',
         -2.516218226362459, target="K1", tolerance=1e-8),
    # differential equations
    case("dODEIntegrate", "integrator/tests/ode_integration_test.cpp: the logistic curve at T = 10",
         {"A1": [["N", "r*N*(1-N/K)", 10], ["K", 100, None], ["r", 0.5, None]]},
         "=INDEX(dODEIntegrate(A1;B1;C1;A2:A3;B2:B3;0;10;200;0);202;2)", 100 / (1 + 9 * math.exp(-5.0)),
         target="K1", tolerance=1e-7),
    # text builders
    case("dXML", "writers/tests/writers_test.cpp", {"A1": [["name", "n"], ["a&b", 2.5], [None, 3]]},
         '=dXML(A1:B3;"herds";"herd")',
         '<herds>\r\n<herd name="a&amp;b" n="2.5"></herd>\r\n<herd name="" n="3"></herd>\r\n</herds>'),
    # list tools
    case("dUnique", "lists/tests/lists_test.cpp: case counts", {"A1": [["b"], ["A"], ["a"]]},
         "=dUnique(A1:A3;1)", [["a"], ["A"], ["b"]], target="C1:C3", array=True),
    # population matrices
    case("dDomEig", "population/tests/population_test.cpp", {"A1": LESLIE},
         "=dDomEig(A1:C3)", 1.0472757407711641, tolerance=1e-14),
    case("dLife", "population/tests/population_test.cpp", {"A1": LESLIE}, "=dLife(A1:C3)",
         [[1.0472757407711641], [0.6283781240476346], [0.3000060536038615], [0.0716158223485038],
          [0.12708348126605568], [0.26618289396537315], [0.6067336247685711]],
         target="E1:E7", array=True, tolerance=1e-14),
    # ordination
    case("dRA", "population/tests/ordination_test.cpp: first axis of the 3 x 5 table",
         {"A1": [[5, 3, 0, 1, 0], [1, 4, 6, 2, 0], [0, 1, 3, 5, 7]]},
         "=INDEX(dRA(A1:E3;0);1;0)", [[-1.1467635959905764, -0.14619100441966898, 0.76383471383568, 0, 0]],
         target="A6:E6", array=True, tolerance=1e-9),
    # multiple regression
    case("dMultReg", "regression/tests/regression_test.cpp: b0 of the two-variable fit",
         {"A1": [[a, b, c] for a, b, c in zip((1, 2, 3, 4, 5, 6, 7, 8), (2.5, 1.0, 4.0, 3.5, 6.0, 5.0, 8.5, 7.0),
                                            (3.1, 3.9, 7.2, 7.8, 11.5, 11.1, 15.9, 15.2))]},
         "=INDEX(dMultReg(A1:B8;C1:C8;1;0;1;0;0);2;2)", 0.2650783072309217, target="E1", tolerance=1e-12),
]

BAD_INPUT_CASES = [
    case("text for a number", "an argument that could not be converted: DLL_MEM_ERROR", {},
         '=dNormDist("x";0;1;1)', 999996.0, target="A1"),
    case("a number beyond a whole number's range", "an argument that could not be converted: DLL_MEM_ERROR", {},
         "=Eye(3000000000)", 999996.0, target="A1"),
    case("an empty range", "dCholesky: a matrix that does not convert gives the error result 999996", {},
         "=dCholesky(B1:C2)", 999996.0, target="A1"),
    case("a 1 x 1 where a 2 x 2 table is needed", "dExact: a table that is not 2 x 2", {"B1": [[4]]},
         "=dExact(B1)", "Dimension error", target="A1"),
    case("a negative standard deviation", "deviates/tests/deviates_test.cpp: parameters outside their meaning", {},
         "=dNormDist(1;0;-1;1)", 999997.0, target="A1"),
    case("a negative probability", "deviates/tests/deviates_test.cpp: parameters outside their meaning",
         {"B1": [[11, 22, 33], [0.5, -0.5, 1]]}, "=dDiscreteDev(B1:D1;B2:D2)", 999997.0, target="A1"),
]

# The forms an argument takes in a cell, over one sheet: A1 1.5, A2 the text
# "abc", A3 empty, A4 =1/0, B1:B5 2.5, -1, 7.25, 3, 0.125. What each gives
# was taken from the extension before its required arguments were marked so
# in the Function Wizard, and is kept; the normal probabilities are those of
# scipy.stats.norm.cdf. None is an error in the cell: a required argument
# left out is Calc's own (earlier #N/A from the add-in), an error cell stays.
ARGUMENT_FORM_INPUTS = {"A1": 1.5, "A2": "abc", "A3": None, "A4": "=1/0",
                        "B1": 2.5, "B2": -1.0, "B3": 7.25, "B4": 3.0, "B5": 0.125}
ARGUMENT_FORMS = [
    ("a number", "=dNormDist(1.3;0.5;2;1)", 0.6554217416103242),
    ("a one-cell reference", "=dNormDist(A1;0.5;2;1)", 0.6914624612740131),
    ("a text for a number", '=dNormDist("abc";0.5;2;1)', 999996.0),
    ("a text cell for a number", "=dNormDist(A2;0.5;2;1)", 999996.0),
    ("an empty cell for a number", "=dNormDist(A3;0.5;2;1)", 0.4012936743170763),
    ("a Boolean", "=dNormDist(TRUE();0.5;2;1)", 0.5987063256829237),
    ("a block for a number", "=dNormDist(B1:B2;0.5;2;1)", 999996.0),
    ("an inline array for a number", "=dNormDist({1;2};0.5;2;1)", 999996.0),
    ("an error cell", "=dNormDist(A4;0.5;2;1)", None),
    ("a range", "=dMean(B1:B5)", 2.375),
    ("a whole column, read as its used part", "=dMean(B:B)", 2.375),
    ("an inline array", "=dMean({1;2;4})", 2.3333333333333335),
    ("a one-cell reference for a range", "=dMean(B1)", 2.5),
    ("an empty cell for a range", "=dMean(A3)", 0.0),
    ("a text for a range", '=dMean("abc")', 999996.0),
    ("a range holding an error", "=dMean(A1:B5)", None),
    ("a number for a text", "=dStripSheetNames(A1)", "1.5"),
    ("an empty cell for a text", "=dStripSheetNames(A3)", "0"),
    ("a one-cell reference for a code", "=RavError(A3)", "Unspecified error"),
    ("an optional argument left out", "=INDEX(dEuclidean(B1:B2);2;1)", 3.5),
    ("an optional argument given", "=INDEX(dEuclidean(B1:B2;0);2;1)", 3.5),
    ("a required argument left out", "=dNormDist(1.3;0.5;2)", None),
    ("no argument at all", "=dMean()", None),
    ("an empty place for a required argument", "=dNormDist(;0.5;2;1)", None),
    # A one-cell range or array is its cell (earlier 999996: a range where a number belongs).
    ("a one-cell range for a number", "=dNormDist(A1:A1;0.5;2;1)", 0.6914624612740131),
    ("a one-cell array for a number", "=dNormDist({1.3};0.5;2;1)", 0.6554217416103242),
]

# The arguments Calc marks optional in the Function Wizard, as the table of
# exports has them (arg required, opt optional).
WIZARD_OPTIONAL = {
    "dNormDist": [False, False, False, False],
    "dMean": [False],
    "dExcelVersion": [],
    "dEuclidean": [False, True],
    "dDistanceMetric": [False, False, True],
    "dJson": [False, True],
    "dPresent": [False, False, False, True],
    "dFit": [False] * 16 + [True] * 3,
}

# Calc's categories (com.sun.star.sheet.FunctionCategory) of a function of
# each family: the closest of Calc's own; none stays under Add-In (11).
WIZARD_ADD_INS = []
WIZARD_CATEGORY = {
    "RavError": 4,       # core: Information
    "dSetSeed": 6,       # generators: Mathematical
    "dNormDist": 8,      # deviates: Statistical
    "dMean": 8,          # statistics: Statistical
    "MatPow": 7,         # matrix: Matrix
    "dMantel": 8,        # distance: Statistical
    "dCombinations": 6,  # lists: Mathematical
    "dProject": 7,       # population: Matrix
    "dJson": 9,          # writers: Spreadsheet
    "dRainbow": 6,       # windows: Mathematical
    "kq2DFractal": 6,    # windows: Mathematical
}
