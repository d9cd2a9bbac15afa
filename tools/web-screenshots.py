#!/usr/bin/python3
"""Screenshots of the page as a lab user sees it: the worked example opened,
analysed and charted beside a second analysis, at 1280x800 and at 800 px
wide, and its printout (the browser's print to PDF, then pdftoppm to PNG).

    /usr/bin/python3 tools/web-screenshots.py DIR

Needs build-web/titrex.html (bash tools/build-web.sh) and, for the
printout, pdftoppm (poppler-utils)."""
import base64
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
from page_driver import ROOT, Page  # noqa: E402


def analyse(page, path):
    page.open_file(path)
    page.idle(f"{path.name} to open")
    page.click("Analyze")
    page.settled()
    if page.dialog_open():
        page.answer("OK")
    page.idle("the analysis")


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "page-screenshots").resolve()
    folder.mkdir(parents=True, exist_ok=True)
    examples = ROOT / "examples"
    for width, height, name in ((1280, 800, "page-1280x800.png"), (800, 1000, "page-800-wide.png")):
        page = Page(width, height)
        try:
            analyse(page, examples / "thymus.txa")
            page.click("Add Analysis")
            analyse(page, examples / "spleen-day7.txa")
            page.click("Chart")
            page.idle("the chart")
            page.driver.save_screenshot(str(folder / name))
            if width == 1280:
                page.click("Compare")
                page.idle("the comparison")
                page.driver.save_screenshot(str(folder / "page-comparison-1280x800.png"))
                # The printout: what Print hands the browser, printed to PDF.
                page.js("window.print = () => {};")
                page.click("Print")
                page.idle("the printout")
                pdf = page.driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69,
                                                                      "printBackground": False})
                (folder / "printout-a4.pdf").write_bytes(base64.b64decode(pdf["data"]))
                subprocess.run(["pdftoppm", "-png", "-r", "80", str(folder / "printout-a4.pdf"),
                                str(folder / "printout-a4")], check=True)
        finally:
            page.close()
    for shot in sorted(folder.glob("*.png")):
        print(shot)


if __name__ == "__main__":
    main()
