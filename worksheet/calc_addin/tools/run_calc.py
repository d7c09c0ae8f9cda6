"""LibreOffice Calc with Quorbit, for `make run APP=calc`: installs the
extension into the project's own user profile (build/calc-profile), copies the
documents there (playing with them leaves the repository's copies alone) and
starts Calc on the display with them open.

run_calc.py --oxt build/quorbit.oxt --profile build/calc-profile documents...

The office does not install extensions for root: run as root, Calc runs as the
unprivileged user nobody, with the profile folder given to that user and the
display's access cookie copied into it.
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import office  # noqa: E402


def as_user_commands(profile, oxt, documents):
    """The two commands (install, start) that run Calc on the profile."""
    install = [os.path.join(office.PROGRAM, "unopkg"), "add", "--force", "--suppress-license",
               "-env:UserInstallation=" + office.profile_url(profile), oxt]
    start = [os.path.join(office.PROGRAM, "soffice"), "--calc", "--nologo", "--norestore",
             "-env:UserInstallation=" + office.profile_url(profile)] + documents
    return install, start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("documents", nargs="*")
    args = parser.parse_args()
    if not os.path.exists(args.oxt):
        sys.exit("no extension at %s: build it with make calc" % args.oxt)
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("Calc needs a display (DISPLAY is not set)")

    profile = os.path.abspath(args.profile)
    os.makedirs(profile, exist_ok=True)
    if not os.path.exists(os.path.join(profile, "user", "registrymodifications.xcu")):
        office.seed_profile(profile, trusted_folders=[profile])
    oxt = os.path.join(profile, "quorbit.oxt")
    shutil.copy(args.oxt, oxt)
    documents = []
    for document in args.documents:
        copy = os.path.join(profile, os.path.basename(document))
        shutil.copy(document, copy)
        documents.append(copy)
    install, start = as_user_commands(profile, oxt, documents)

    env = dict(os.environ)
    prefix = []
    if os.getuid() == 0:
        user = office.UNPRIVILEGED
        cookie = os.environ.get("XAUTHORITY", os.path.expanduser("~/.Xauthority"))
        if os.path.exists(cookie):
            shutil.copy(cookie, os.path.join(profile, "Xauthority"))
            env["XAUTHORITY"] = os.path.join(profile, "Xauthority")
        for root, dirs, files in os.walk(profile):
            for name in dirs + files:
                os.chown(os.path.join(root, name), user, user)
        os.chown(profile, user, user)
        env.update(HOME=profile, TMPDIR=profile)
        prefix = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"]
        print("running Calc as the unprivileged user nobody (the office installs no extension for root)")

    subprocess.run(prefix + install, env=env, check=True)
    sys.exit(subprocess.run(prefix + start, env=env).returncode)


if __name__ == "__main__":
    main()
