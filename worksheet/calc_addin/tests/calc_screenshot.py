"""Calc on a screen of its own (Xvfb) with the Quorbit extension and the demo
workbook, as `make run APP=calc` shows it: waits until the workbook is loaded
and computed, checks that its Quorbit cells hold numbers, and saves a picture
of the screen (PNG) into the artifacts folder; then opens the library's two
windows as the office shows them (the matrix plot and the Mantel-test window
over the sheet Distances) and saves a picture of each.

calc_screenshot.py --oxt build/quorbit.oxt --document examples/quorbit-demo.ods --artifacts DIR
As root it runs itself as an unprivileged user (see office.py).
"""

import argparse
import contextlib
import os
import struct
import subprocess
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import office  # noqa: E402

TIME_LIMIT = 90
PICTURE = "quorbit-calc-demo.png"
PLOT_PICTURE = "quorbit-calc-matrix-plot.png"
MANTEL_PICTURE = "quorbit-calc-mantel-window.png"
FIRST_SHEET = "Distances"  # the sheet the picture shows


def start_screen(folder, pid_file):
    """Xvfb on a free display; its screen is kept as an XWD file in `folder`,
    its process id in `pid_file` (office.run_unprivileged ends it when the run
    runs out of time). -noreset: a server that resets when its last client
    leaves refuses the client that comes during the reset (soffice connects
    twice at start)."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-fbdir", folder, "-nolisten", "tcp",
         "-ac", "-noreset"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    with open(pid_file, "w") as f:
        f.write(str(xvfb.pid))
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def stop_screen(xvfb):
    """Ends Xvfb so that it removes its socket (a socket left behind makes the
    next Xvfb on that display unreachable), by force when it does not end."""
    with contextlib.suppress(ProcessLookupError):
        xvfb.terminate()
    try:
        xvfb.wait(timeout=5)
    except subprocess.TimeoutExpired:
        office.end_group(xvfb.pid)
        xvfb.wait()


@contextlib.contextmanager
def virtual_screen(folder):
    """Xvfb on a free display, made the DISPLAY of the offices started in
    the block; gives the file (XWD) that holds its screen. Ended after the
    block. Its process id goes into `folder`.pid beside the folder."""
    os.makedirs(folder)
    xvfb, display = start_screen(folder, folder.rstrip(os.sep) + ".pid")
    try:
        os.environ["DISPLAY"] = display
        yield os.path.join(folder, "Xvfb_screen0")
    finally:
        stop_screen(xvfb)


def xwd_to_png(xwd_path, png_path):
    """The screen file (XWD, 24 bits in 32-bit pixels) as a PNG picture; returns the number of distinct
    colours seen on a sample of pixels (a blank screen has one)."""
    with open(xwd_path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise RuntimeError("screen of %d bits per pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * ncolors:]
    rows = []
    colours = set()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        if byte_order == 0:  # least significant byte first: B G R x
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(b"\0" + bytes(rgb))
        if y % 37 == 0:
            colours.update(bytes(rgb[k:k + 3]) for k in range(0, len(rgb), 3 * 41))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(png_path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return len(colours)


def quorbit_cells(document):
    """(cells with a Quorbit formula, those of them showing an error)."""
    total = errors = 0
    for sheet in document.Sheets:
        used = sheet.createCursor()
        used.gotoEndOfUsedArea(False)
        end = used.RangeAddress
        block = sheet.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow)
        for formulas, values in zip(block.getFormulaArray(), block.getDataArray()):
            for formula, value in zip(formulas, values):
                if "ORG.QUORBIT" in formula:
                    total += 1
                    errors += value is None  # an error shows as nothing in the block's values
    return total, errors


def run(oxt, document, artifacts):
    work = os.environ["QUORBIT_WORK"]
    office.use_extension_types(oxt, work)
    profile = os.path.join(work, "profile")
    office.seed_profile(profile, trusted_folders=[os.path.dirname(document)])
    office.install_extension(profile, oxt)
    pid_file = os.path.join(work, "soffice.pid")
    with virtual_screen(os.path.join(work, "screen")) as screen, \
            office.Office(profile, headless=False, documents=[document], pid_file=pid_file) as o:
        loaded = o.opened_spreadsheet()
        if loaded is None:
            print("FAIL: the demo workbook did not open")
            return 1
        loaded.calculateAll()
        total, errors = quorbit_cells(loaded)
        if loaded.Sheets.hasByName(FIRST_SHEET):
            loaded.getCurrentController().setActiveSheet(loaded.Sheets.getByName(FIRST_SHEET))
        time.sleep(2)  # let the window paint the computed cells
        toolkit = o.create("com.sun.star.awt.Toolkit")
        windows = visible_windows(toolkit)
        colours = xwd_to_png(screen, os.path.join(artifacts, PICTURE))
        shown = show_windows(o, loaded, toolkit, screen, artifacts)
    print("%d Quorbit cells, %d showing an error; %d colours on the screen; %d windows shown" %
          (total, errors, colours, windows))
    if windows != 1:
        print("FAIL: a message or dialog stands in front of the workbook (see the picture)")
        return 1
    if total == 0 or errors:
        print("FAIL: the demo workbook should compute every Quorbit cell")
        return 1
    if colours < 4:
        print("FAIL: the screen stayed blank")
        return 1
    if shown:
        print("FAIL: " + shown)
        return 1
    return 0


def show_windows(o, document, toolkit, screen, artifacts):
    """The matrix plot and the Mantel-test window over the sheet Distances;
    a message when they did not show."""
    sheet = document.Sheets.getByName(FIRST_SHEET)
    quorbit = o.create("org.quorbit.QuorbitMacros")
    before = visible_windows(toolkit)
    quorbit.pMatrixPlot(sheet.getCellRangeByName("G3:L8"))
    time.sleep(1)
    xwd_to_png(screen, os.path.join(artifacts, PLOT_PICTURE))
    if visible_windows(toolkit) != before + 1:
        return "the matrix plot did not show a window"
    # The Mantel-test window is modal: it runs in its own call until it is closed here.
    answer = {}
    call = threading.Thread(target=lambda: answer.update(
        copied=quorbit.dMantelFromRange(sheet.getCellRangeByName("F2:L8"), sheet.getCellRangeByName("F10:L16"))))
    call.start()
    time.sleep(2)
    xwd_to_png(screen, os.path.join(artifacts, MANTEL_PICTURE))
    opened = visible_windows(toolkit) == before + 2
    for k in range(toolkit.getTopWindowCount()):
        window = toolkit.getTopWindow(k)
        if hasattr(window, "endExecute"):
            window.endExecute()
    call.join(10)
    if not opened:
        return "the Mantel-test window did not show"
    if call.is_alive() or answer.get("copied") != 0:
        return "the Mantel-test window did not close"
    return None


def visible_windows(toolkit):
    return sum(1 for k in range(toolkit.getTopWindowCount()) if toolkit.getTopWindow(k).isVisible())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--document", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    if os.getuid() == 0:
        sys.exit(office.run_unprivileged(
            os.path.abspath(__file__),
            ["--oxt", os.path.basename(args.oxt), "--document", os.path.basename(args.document),
             "--artifacts", "artifacts"], [args.oxt, args.document], TIME_LIMIT + 20, args.artifacts))
    os.makedirs(args.artifacts, exist_ok=True)
    sys.exit(office.run_bounded(
        lambda: run(os.path.abspath(args.oxt), os.path.abspath(args.document), args.artifacts), TIME_LIMIT,
        "the picture of Calc"))


if __name__ == "__main__":
    main()
