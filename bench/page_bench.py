#!/usr/bin/python3
"""The page's speed and size, measured in headless Chromium through its own
controls (the page marks each event's time, drawing included):

- ready: from the start of loading titrex.html to the page taking input;
- Analyze of 1,500 rows pasted into the grid;
- a 100,000-row file opened (read, decoded, loaded into the grid) and analysed;
- the small-assay figures (the chart with its model checks) of the worked
  example (four doses of 24 wells, 390,625 outcomes) and of four doses of
  48 wells (5.8 million), beside `titrex chart --values` of the same file,
  the whole native process;
- the size of titrex.html.

    /usr/bin/python3 bench/page_bench.py [build-release/titrex] [RUNS]
"""
import math
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
import page_driver  # noqa: E402
from page_driver import PAGE, Page  # noqa: E402

CRLF = "\r\n"


def rows_text(count, seed):
    rng = random.Random(seed)
    lines = []
    for i in range(count):
        tested = rng.choice([12, 24, 48, 96])
        dose = rng.choice([10, 50, 100, 500, 1000]) * (1 + i % 7)
        chance = 1 - math.exp(-dose / 700)
        lines.append(f"{dose}\t{sum(rng.random() < chance for _ in range(tested))}\t{tested}")
    return CRLF.join(lines) + CRLF


def measure(page, name):
    """The last duration the page measured under that name, in ms."""
    return page.js("const m = performance.getEntriesByName(arguments[0], 'measure'); "
                   "return m.length ? m[m.length - 1].duration : null;", name)


def summary(label, values, goal=None):
    text = f"{label}: median {statistics.median(values):.1f} ms, best {min(values):.1f} ms, worst {max(values):.1f} ms"
    if goal is not None:
        text += f" (goal {goal})"
    print(text, flush=True)
    return statistics.median(values)


def analyze(page):
    page.click("Analyze")
    page.settled()
    if page.dialog_open():
        page.answer("OK")
    page.idle("the analysis")


def main():
    cli = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else page_driver.CLI).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = pathlib.Path(tempfile.mkdtemp(prefix="titrex-page-bench-"))
    print(f"titrex.html: {PAGE.stat().st_size:,} bytes ({PAGE.stat().st_size / 2**20:.2f} MiB; goal at most 5 MB)")

    page = Page()
    try:
        ready = []
        for _ in range(runs):
            page.open_page()
            ready.append(page.js("return performance.getEntriesByName('titrex-ready')[0].startTime"))
        summary("page ready after opening", ready, "at most 1 s")

        pasted = rows_text(1500, 1)
        analysed = []
        for _ in range(runs):
            page.open_page()
            page.type_name("Bench")
            page.go_to(1, 1)
            page.paste(pasted)
            page.idle("the paste")
            analyze(page)
            analysed.append(measure(page, "titrex command subAnalyze"))
        summary("Analyze of 1,500 rows", analysed, "at most 100 ms")

        big = work / "hundred-thousand.txt"
        big.write_text(rows_text(100000, 2), encoding="utf-8")
        whole = []
        for _ in range(runs):
            page.open_page()
            started = time.perf_counter()
            page.open_file(big)
            page.idle("the 100,000-row file to open")
            opened = measure(page, "titrex open file")
            analyze(page)
            whole.append(opened + measure(page, "titrex command subAnalyze"))
            print(f"  100,000 rows: opened {opened:.0f} ms, analysed "
                  f"{measure(page, 'titrex command subAnalyze'):.0f} ms "
                  f"(seen from the driver: {1000 * (time.perf_counter() - started):.0f} ms)", flush=True)
        summary("a 100,000-row file opened and analysed", whole, "at most 2 s")

        assays = {
            "the worked example, 4 doses of 24 wells": "1000\t20\t24\r\n500\t14\t24\r\n250\t8\t24\r\n125\t4\t24\r\n",
            "4 doses of 48 wells": "1000\t40\t48\r\n500\t28\t48\r\n250\t16\t48\r\n125\t8\t48\r\n",
        }
        for label, text in assays.items():
            path = work / (label.split(",")[0].replace(" ", "-") + ".txt")
            path.write_text(text, encoding="utf-8")
            charted = []
            for _ in range(runs):
                page.open_page()
                page.open_file(path)
                page.idle("the assay to open")
                analyze(page)
                page.click("Chart")
                page.idle("the chart")
                charted.append(measure(page, "titrex chart"))
            in_page = summary(f"small-assay figures in the page, {label}", charted)
            native = []
            for _ in range(runs):
                started = time.perf_counter()
                subprocess.run([str(cli), "chart", "--values", str(path)], check=True, capture_output=True)
                native.append(1000 * (time.perf_counter() - started))
            at_home = summary(f"  titrex chart --values, whole process, {label}", native)
            print(f"  the page takes {in_page / at_home:.2f} times the native process (goal within 3 times)")
    finally:
        page.close()


if __name__ == "__main__":
    main()
