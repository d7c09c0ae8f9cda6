"""A private LibreOffice for tests and tools: a profile of its own with the
Quorbit extension installed, soffice started headless (or on a display) with a
pipe, a UNO connection to it, and soffice stopped by its process id on every
path out.

The office refuses to install extensions as root (unopkg), so when run as root
the work happens as an unprivileged user in a folder of its own (see
run_unprivileged); everything here then runs as that user.
"""

import contextlib
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.environ.get("QUORBIT_OFFICE_PROGRAM", "/usr/lib/libreoffice/program")
UNPRIVILEGED = 65534  # nobody / nogroup


def office_version(key="ooSetupVersion"):
    """The office's setup version ("7.4"), which a seeded profile records as the last one run; with
    key="ooSetupVersionAboutBox" its full version ("7.4.7.2")."""
    registry = os.path.join(PROGRAM, "..", "share", "registry", "main.xcd")
    with open(registry, encoding="utf-8") as f:
        found = re.search(key + r'">\s*<value>([^<]+)<', f.read())
    if not found:
        raise RuntimeError("the office's version was not found in " + registry)
    return found.group(1)


def use_extension_types(oxt, folder):
    """Lets this process's UNO know the extension's own types (the procedures
    service's interface), from the type library inside the extension. Call
    before the first import of uno."""
    import zipfile
    with zipfile.ZipFile(oxt) as package:
        rdb = package.extract("quorbit.rdb", folder)
    base = "file://" + os.path.abspath(PROGRAM)
    os.environ["UNO_TYPES"] = " ".join(
        [base + "/types.rdb", base + "/types/offapi.rdb", base + "/types/oovbaapi.rdb",
         "file://" + os.path.abspath(rdb)])


def seed_profile(profile, trusted_folders=(), settings=()):
    """Settings that make a fresh profile start at once: no first-start work,
    formulas of loaded documents always recalculated (the random draws of the
    Quorbit functions too), and the macros of documents in the trusted folders
    run without a question; `settings` adds (node path, name, value) items."""
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    items = [
        ("/org.openoffice.Setup/Product", "ooSetupLastVersion", office_version()),
        ("/org.openoffice.Setup/Office", "FirstStartWizardCompleted", "true"),
        ("/org.openoffice.Office.Calc/Formula/Load", "ODFRecalcMode", "0"),
        ("/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0"),
        ("/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false"),
        ("/org.openoffice.Office.Common/Misc", "FirstRun", "false"),
        ("/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false"),
        ("/org.openoffice.Office.Common/Save/Document", "CreateBackup", "false"),
    ] + list(settings)
    body = "".join(
        f'<item oor:path="{path}"><prop oor:name="{name}" oor:op="fuse"><value>{value}</value></prop></item>\n'
        for path, name, value in items)
    if trusted_folders:
        urls = "".join("<it>%s</it>" % profile_url(folder) for folder in trusted_folders)
        body += ('<item oor:path="/org.openoffice.Office.Common/Security/Scripting">'
                 '<prop oor:name="SecureURL" oor:op="fuse"><value>%s</value></prop></item>\n' % urls)
    with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                + body + "</oor:items>\n")


def profile_url(profile):
    return "file://" + os.path.abspath(profile)


def install_extension(profile, oxt, timeout=120):
    """unopkg add into the profile (not as root)."""
    result = subprocess.run(
        [os.path.join(PROGRAM, "unopkg"), "add", "--force", "--suppress-license",
         "-env:UserInstallation=" + profile_url(profile), oxt],
        capture_output=True, text=True, timeout=timeout, start_new_session=True)
    if result.returncode != 0:
        raise RuntimeError("unopkg add failed:\n" + result.stdout + result.stderr)


def _die_with_parent():
    # soffice goes when its starter goes, whatever ends the starter.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Office:
    """soffice on a private profile, connected over a pipe; use in a with block.

    headless: no window (tests); otherwise soffice shows its windows on $DISPLAY.
    documents: files to open at start (shown, not hidden).
    """

    def __init__(self, profile, headless=True, documents=(), start_timeout=60, pid_file=None):
        self.profile = profile
        self.headless = headless
        self.documents = list(documents)
        self.start_timeout = start_timeout
        self.pid_file = pid_file
        self.pipe = "quorbit%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000000)
        self.process = None
        self.context = None
        self.desktop = None
        self.exit_status = None  # soffice's, once stop() saw it end by itself

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def _command(self):
        command = [os.path.join(PROGRAM, "soffice.bin"), "--nologo", "--norestore", "--nolockcheck",
                   "-env:UserInstallation=" + profile_url(self.profile),
                   "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe]
        if self.headless:
            command += ["--headless", "--invisible", "--nodefault"]
        # e.g. "gdb -batch -ex run -ex bt --args" to see where soffice fails
        wrapper = os.environ.get("QUORBIT_OFFICE_WRAPPER", "").split()
        return wrapper + command + self.documents

    def _start(self):
        import uno  # python3-uno, only in Debian's /usr/bin/python3
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + self.start_timeout
        restarts = 0
        while True:
            self.process = subprocess.Popen(self._command(), stdin=subprocess.DEVNULL, start_new_session=True,
                                            preexec_fn=_die_with_parent)
            if self.pid_file:
                with open(self.pid_file, "w") as f:
                    f.write(str(self.process.pid))
            while self.process.poll() is None:
                try:
                    self.context = resolver.resolve(
                        "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                    break
                except Exception:
                    if time.monotonic() > deadline:
                        raise TimeoutError("soffice did not answer within %d s" % self.start_timeout)
                    time.sleep(0.05)
            if self.context is not None:
                break
            # The first start of a profile may end with "restart me" (81).
            if self.process.returncode != 81 or restarts >= 2:
                raise RuntimeError("soffice ended at start with status %d" % self.process.returncode)
            restarts += 1
        self.desktop = self.context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop",
                                                                             self.context)

    def stop(self):
        """Asks soffice to end, then ends its process group by id if it has not."""
        if self.desktop is not None:
            with contextlib.suppress(Exception):
                self.desktop.terminate()
            self.desktop = None
        self.context = None
        if self.process is None:
            return
        try:
            self.exit_status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(self.process.pid, signal.SIGKILL)
        with contextlib.suppress(Exception):
            self.process.wait(timeout=10)
        self.process = None

    def opened_spreadsheet(self, seconds=40):
        """The spreadsheet opened at start (documents), once the office has it; None after `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for component in self.desktop.Components:
                if component.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
                    return component
            time.sleep(0.2)
        return None

    def create(self, service):
        return self.context.ServiceManager.createInstanceWithContext(service, self.context)

    def document_with_macro(self, basic, sub):
        """A new hidden spreadsheet whose library Standard holds `basic` as a
        module, its macros allowed to run; (document, the script of `sub`)."""
        document = self.desktop.loadComponentFromURL(
            "private:factory/scalc", "_blank", 0, props(Hidden=True, MacroExecutionMode=4))
        libraries = document.BasicLibraries
        library = libraries.getByName("Standard") if libraries.hasByName("Standard") else \
            libraries.createLibrary("Standard")
        library.insertByName("Macros", basic)
        script = document.getScriptProvider().getScript(
            "vnd.sun.star.script:Standard.Macros.%s?language=Basic&location=document" % sub)
        return document, script

    def dispatch(self, document, command):
        """A command of the document's window, as its menu and keys give it
        (".uno:Undo": Edit > Undo, Ctrl+Z)."""
        self.create("com.sun.star.frame.DispatchHelper").executeDispatch(
            document.CurrentController.Frame, command, "", 0, ())

    def new_spreadsheet(self):
        return self.load("private:factory/scalc")

    def load(self, url, hidden=None):
        hidden = self.headless if hidden is None else hidden
        return self.desktop.loadComponentFromURL(url, "_blank", 0, props(Hidden=hidden))


# A macro that fits with WS_Simplex (500 iterations, tol 1E-10) on the first
# sheet: FitByMacro(objective cell, parameter cells, SetAutoFit's flag).
FIT_BY_MACRO = '''Sub FitByMacro(objective As String, parameters As String, autoFit As Integer)
  Dim quorbit As Object
  Dim sheet As Object
  quorbit = createUnoService("org.quorbit.QuorbitMacros")
  sheet = ThisComponent.Sheets(0)
  quorbit.SetAutoFit(autoFit)
  quorbit.WS_Simplex(sheet.getCellRangeByName(objective), sheet.getCellRangeByName(parameters), 500, 1E-10)
End Sub
'''


def props(**values):
    import uno
    from com.sun.star.beans import PropertyValue
    result = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name = name
        p.Value = value
        result.append(p)
    return tuple(result)


def file_url(path):
    import uno
    return uno.systemPathToFileUrl(os.path.abspath(path))


def run_unprivileged(script, args, copy_in, timeout, artifacts_out=None):
    """Runs `script` with `args` under /usr/bin/python3 as the unprivileged
    user in a new folder of its own (the script and `copy_in` files are copied
    there: the build tree may not be readable to that user), with that folder
    as HOME and TMPDIR. The folder's "artifacts" are copied to `artifacts_out`.
    The whole run is bounded by `timeout` seconds; on every way out the
    processes it started are ended and the folder removed. Returns the exit
    status. Only for root; others call the script directly."""
    work = tempfile.mkdtemp(prefix="quorbit-calc-")
    try:
        os.chmod(work, 0o755)
        here = os.path.dirname(os.path.abspath(__file__))
        for source in [os.path.join(here, "office.py"), script] + list(copy_in):
            shutil.copy(source, work)
        os.makedirs(os.path.join(work, "artifacts"))
        for root, dirs, files in os.walk(work):
            for name in dirs + files:
                os.chown(os.path.join(root, name), UNPRIVILEGED, UNPRIVILEGED)
        os.chown(work, UNPRIVILEGED, UNPRIVILEGED)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_"))}
        env.update(HOME=work, TMPDIR=work, QUORBIT_WORK=work)
        child = subprocess.Popen(
            ["setpriv", "--reuid=%d" % UNPRIVILEGED, "--regid=%d" % UNPRIVILEGED, "--clear-groups",
             "/usr/bin/python3", os.path.join(work, os.path.basename(script))] + list(args),
            cwd=work, env=env, start_new_session=True)
        try:
            status = child.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            print("the run took more than %d s: stopped" % timeout, file=sys.stderr)
            status = 124
        finally:
            end_group(child.pid)
            for pid_file in _pid_files(work):
                end_group(pid_file)
        if artifacts_out:
            os.makedirs(artifacts_out, exist_ok=True)
            for name in os.listdir(os.path.join(work, "artifacts")):
                shutil.copy(os.path.join(work, "artifacts", name), artifacts_out)
        return status
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_bounded(work_of, time_limit, what):
    """Runs work_of() in a work folder of its own (QUORBIT_WORK; one made in
    the temporary folder and removed afterwards unless one is given), ended by
    a TimeoutError after `time_limit` seconds (the with-blocks of Office then
    stop soffice). Returns what work_of returns."""
    own_work = None
    if not os.environ.get("QUORBIT_WORK"):
        own_work = tempfile.mkdtemp(prefix="quorbit-calc-")
        os.environ["QUORBIT_WORK"] = own_work

    def out_of_time(*_):
        raise TimeoutError("%s took more than %d s" % (what, time_limit))
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(time_limit)
    try:
        return work_of()
    finally:
        signal.alarm(0)
        if own_work:
            shutil.rmtree(own_work, ignore_errors=True)


def report(failures, counted, started):
    """Prints each failure and a summary line (`counted`, e.g. "5 cases", the
    failures, the seconds since `started`); the test's exit status."""
    for failure in failures:
        print("FAIL: " + failure)
    print("%s, %d failed, %.1f s" % (counted, len(failures), time.monotonic() - started))
    return 1 if failures else 0


def main_with_oxt(script, run, time_limit, what):
    """The main of a test script whose one argument is --oxt: run(oxt) bounded
    in time (run_bounded), as the unprivileged user when started as root;
    exits with its status."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    args = parser.parse_args()
    if os.getuid() == 0:
        sys.exit(run_unprivileged(os.path.abspath(script), ["--oxt", os.path.basename(args.oxt)], [args.oxt],
                                  time_limit + 20))
    sys.exit(run_bounded(lambda: run(os.path.abspath(args.oxt)), time_limit, what))


def main_with_oxt_and_artifacts(script, run, time_limit, what, helpers=()):
    """main_with_oxt for a test that also leaves pictures: its arguments are
    --oxt and --artifacts (the folder the pictures go to), and it runs
    run(oxt, artifacts). `helpers` are the scripts beside it that it imports,
    copied in with it when it runs as the unprivileged user."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    if os.getuid() == 0:
        sys.exit(run_unprivileged(
            os.path.abspath(script), ["--oxt", os.path.basename(args.oxt), "--artifacts", "artifacts"],
            [args.oxt] + list(helpers), time_limit + 20, args.artifacts))
    os.makedirs(args.artifacts, exist_ok=True)
    sys.exit(run_bounded(lambda: run(os.path.abspath(args.oxt), args.artifacts), time_limit, what))


def _pid_files(work):
    for name in os.listdir(work):
        if name.endswith(".pid"):
            with contextlib.suppress(Exception):
                with open(os.path.join(work, name)) as f:
                    yield int(f.read().strip())


def end_group(pid):
    """Ends a process group started with a session of its own, if it is still there."""
    with contextlib.suppress(ProcessLookupError, PermissionError):
        os.killpg(pid, signal.SIGKILL)
