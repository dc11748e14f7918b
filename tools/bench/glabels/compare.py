#!/usr/bin/env python3
"""Times 2,000 folder labels made by the label run beside the same labels
printed by gLabels' batch program (glabels-3-batch), as whole processes.

The label run's own benchmark program writes its generated inventory and
the label files into FOLDER/run ("--run-as-process ROWS FOLDER"); the
inventory is turned into the CSV that folder-labels.glabels merges, and
gLabels prints the same folder labels (the same three text fields from the
same rows, 20 to a US Letter sheet) into FOLDER/glabels/labels.pdf. The two
are run in turn, A B A B ..., after one warm-up each; the script prints the
median wall and processor (user + system) time of each and the ratios.

The label run's remembered font answers are kept in FOLDER/cache, so that
other programs measuring text meanwhile do not make it load the font
configuration again.

Run it once with FOLDER on the disk and once in memory (/dev/shm) to see
what the disk's syncs cost. With --fresh each run writes into an empty
folder: the files of the run before (the label set, gLabels' PDF) are
removed and the removal synced, untimed, so neither pays for freeing the
blocks of what it replaces.

usage: compare.py LABEL_RUN_PROCESS [FOLDER] [--runs N] [--rows N] [--fresh]
  LABEL_RUN_PROCESS  build/release/src/labels/label_run_process
  FOLDER             where both write (default: the temporary folder)

Without glabels-3-batch on the PATH it says so and exits 0.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_timed(argv, env=None):
    """Runs argv to its end, its output thrown away; returns (wall seconds,
    cpu seconds). posix_spawn keeps the launcher's own cost out of the wall
    time as far as it can."""
    quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
             (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ if env is None else env, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{argv[0]} exited with {code}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("label_run_process")
    p.add_argument("folder", nargs="?", default=tempfile.gettempdir())
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--rows", type=int, default=2000)
    p.add_argument("--fresh", action="store_true", help="each run into an empty folder")
    a = p.parse_args()

    glabels = shutil.which("glabels-3-batch")
    if glabels is None:
        print("glabels-3-batch is not installed (Debian package glabels): nothing compared")
        return 0
    ours = os.path.abspath(a.label_run_process)
    if not os.access(ours, os.X_OK):
        print(f"{ours} is not a program: build the target label_run_process first", file=sys.stderr)
        return 2

    base = os.path.abspath(a.folder)
    run_dir = os.path.join(base, "vellory-vs-glabels", "run")
    gl_dir = os.path.join(base, "vellory-vs-glabels", "glabels")
    for d in (run_dir, gl_dir):
        os.makedirs(d, exist_ok=True)
    inventory = os.path.join(run_dir, "Inventory.txt")
    if os.path.exists(inventory):
        os.unlink(inventory)  # made anew for the number of rows asked for
    run_argv = [ours, "--run-as-process", str(a.rows), run_dir]
    # The label run keeps its remembered font answers in a folder of its
    # own: they are remembered for one program at a time, so another build
    # of it measuring text meanwhile (a test run beside the comparison)
    # would otherwise make it load the font configuration again.
    cache_dir = os.path.join(base, "vellory-vs-glabels", "cache")
    os.makedirs(cache_dir, exist_ok=True)
    run_env = dict(os.environ, XDG_CACHE_HOME=cache_dir)
    run_timed(run_argv, run_env)  # writes the inventory and the font answers

    csv_path = os.path.join(gl_dir, "folders.csv")
    subprocess.run([sys.executable, os.path.join(HERE, "inventory_to_csv.py"), inventory, csv_path], check=True)
    with open(os.path.join(HERE, "folder-labels.glabels"), encoding="utf-8") as f:
        template = f.read().replace('src="folders.csv"', f'src="{csv_path}"')
    doc = os.path.join(gl_dir, "folder-labels.glabels")
    with open(doc, "w", encoding="utf-8") as f:
        f.write(template)
    gl_argv = [glabels, "-o", os.path.join(gl_dir, "labels.pdf"), doc]

    def clear(folder, keep):
        """Removes what an earlier run left in the folder, the removal synced."""
        if not a.fresh:
            return
        for name in os.listdir(folder):
            if name in keep:
                continue
            path = os.path.join(folder, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.unlink(path)
        os.sync()

    run_timed(gl_argv)  # warm-up of gLabels (the label run's was above)
    ours_t, theirs_t = [], []
    for _ in range(a.runs):
        clear(run_dir, {"Inventory.txt"})
        ours_t.append(run_timed(run_argv, run_env))
        clear(gl_dir, {"folders.csv", "folder-labels.glabels"})
        theirs_t.append(run_timed(gl_argv))

    def med(values, i):
        return statistics.median(v[i] for v in values)

    ow, oc, gw, gc = med(ours_t, 0), med(ours_t, 1), med(theirs_t, 0), med(theirs_t, 1)
    wall_ratios = [g[0] / o[0] for o, g in zip(ours_t, theirs_t)]
    cpu_ratios = [g[1] / o[1] for o, g in zip(ours_t, theirs_t) if o[1] > 0]
    print(f"{a.rows} folder labels in {base}{' (each run into an empty folder)' if a.fresh else ''}, "
          f"medians of {a.runs} runs each, in turn")
    print(f"  label run:       {ow * 1000:8.1f} ms wall {oc * 1000:8.1f} ms cpu")
    print(f"  glabels-3-batch: {gw * 1000:8.1f} ms wall {gc * 1000:8.1f} ms cpu")
    print(f"  gLabels / label run: wall {statistics.median(wall_ratios):.0f}x (pair by pair), "
          f"cpu {statistics.median(cpu_ratios):.0f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
