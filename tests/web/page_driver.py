"""Drives build-web/titrex.html in headless Chromium through its own
controls, as a user would, and runs the command line beside it.

Every wait has a deadline of seconds and says what it waited for."""
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE = pathlib.Path(os.environ.get("TITREX_PAGE", ROOT / "build-web" / "titrex.html")).resolve()
CLI = pathlib.Path(os.environ.get("TITREX_CLI", ROOT / "build-release" / "titrex")).resolve()
DEADLINE = float(os.environ.get("TITREX_PAGE_DEADLINE", "20"))  # seconds; generous for a loaded machine


class PageTimeout(AssertionError):
    pass


def wait_until(what, condition, seconds=DEADLINE, poll=0.02):
    """Polls condition() until it gives a true value, which it returns."""
    end = time.monotonic() + seconds
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except WebDriverException as error:  # the page between two states
            last_error = error
        if time.monotonic() > end:
            raise PageTimeout(f"waited {seconds:.0f} s for {what}" + (f" ({last_error.msg})" if last_error else ""))
        time.sleep(poll)


def chromium_options(profile, downloads, width=1280, height=800):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}", "--lang=en-US"):
        options.add_argument(flag)
    # Chromium refuses to start as root with its sandbox; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.add_experimental_option("prefs", {
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
        "download.directory_upgrade": True,
        "safebrowsing.enabled": False,
    })
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return options


class Page:
    """One browser with the page open in it."""

    def __init__(self, width=1280, height=800, profile=None):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="titrex-page-"))
        self.profile = profile or self.scratch / "profile"
        self.downloads = self.scratch / "downloads"
        self.downloads.mkdir()
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=chromium_options(self.profile, self.downloads,
                                                                                 width, height))
        self.driver.set_script_timeout(DEADLINE)
        # The page's own size, whatever room the headless window gives it.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        self.open_page()

    def open_page(self, fresh=True):
        """Opens the page; fresh: with nothing kept in the browser's storage
        (cleared after the page before has gone, as it keeps its work then)."""
        if fresh:
            self.driver.get("about:blank")
            self.driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                        {"origin": "file://", "storageTypes": "local_storage"})
        self.driver.get(PAGE.as_uri())
        self.wait_ready()
        if fresh:
            # The page before may still have been keeping its work when the
            # storage was cleared (its renderer goes its own way): that is
            # no part of a fresh page.
            self.settled()
            if self.dialog_open() and self.dialog()["title"] == "RESTORE ANALYSES?":
                self.answer("No")
            self.idle("the fresh page")

    def wait_ready(self):
        wait_until("the page to start", lambda: self.js("return document.body.dataset.ready === 'true'"))

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.scratch, ignore_errors=True)

    # ---- plumbing

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def idle(self, what="the page to finish its work"):
        """Waits until every event sent has finished and no dialog is open."""
        try:
            wait_until(what, lambda: self.js(
                "return (document.body.dataset.pending || '0') === '0' && !document.getElementById('message').open"))
        except PageTimeout as timeout:
            raise PageTimeout(f"{timeout}; the page: {self.state()}") from None

    def state(self):
        """What the page is at, for a failure's message."""
        return self.js("""const d = document.getElementById('message');
            return {pending: document.body.dataset.pending, dialog: d.open ? d.textContent : null};""")

    def settled(self):
        """Waits until every event sent has finished or waits on a dialog."""
        wait_until("the page to finish or ask", lambda: self.js(
            "return (document.body.dataset.pending || '0') === '0' || document.getElementById('message').open"))

    def button(self, name):
        return self.driver.find_element(By.XPATH, f"//button[normalize-space(text())='{name}']")

    def click(self, name):
        self.button(name).click()

    # ---- dialogs

    def dialog(self):
        """The open dialog's title, text and button names; waits for one."""
        wait_until("a dialog", lambda: self.js("return document.getElementById('message').open"))
        return self.js("""
            const d = document.getElementById('message');
            return {title: d.querySelector('h2').textContent, text: d.querySelector('p').textContent,
                    buttons: [...d.querySelectorAll('.buttons button')].map(b => b.textContent),
                    whole: d.textContent};""")

    def answer(self, button):
        """Clicks a button of the open dialog; waits until it closed or the next one opened."""
        self.dialog()
        shown = self.js("return document.body.dataset.dialogs")
        self.driver.find_element(By.XPATH, f"//dialog[@open]//button[text()='{button}']").click()
        wait_until(f"the dialog to go after {button}", lambda: self.js(
            "return !document.getElementById('message').open || document.body.dataset.dialogs !== arguments[0]",
            shown))

    def dialog_open(self):
        return self.js("return document.getElementById('message').open")

    # ---- reading the page

    def results(self):
        return self.js("return document.querySelector('[aria-label=\"Analysis Results\"]').textContent")

    def name(self):
        return self.js("return document.querySelector('input[aria-label=\"Analysis Name\"]').value")

    def cell(self, row, column):
        """A cell's text as the grid draws it (the row scrolled into sight first)."""
        self.js("const body = document.getElementById('grid-body'); body.scrollTop = (arguments[0] - 1) * 22;", row)
        return wait_until(f"row {row} drawn", lambda: self.js(
            "const r = document.querySelector('#grid-rows [data-row=\"' + arguments[0] + '\"]');"
            "return r ? [r.children[arguments[1]].textContent] : null;", row, column))[0]

    def current_cell(self):
        return self.js("const c = document.querySelector('#grid-rows .current');"
                       "return c ? [Number(c.parentElement.dataset.row), Number(c.dataset.column)] : null;")

    # ---- typing

    def focus_grid(self):
        self.js("document.getElementById('grid').focus()")

    def keys(self, *keys):
        chain = webdriver.ActionChains(self.driver)
        for k in keys:
            chain.send_keys(k)
        chain.perform()

    def shift_keys(self, *keys):
        """Keys pressed while Shift is held down."""
        chain = webdriver.ActionChains(self.driver).key_down(Keys.SHIFT)
        for k in keys:
            chain.send_keys(k)
        chain.key_up(Keys.SHIFT).perform()

    def type_name(self, name):
        box = self.driver.find_element(By.CSS_SELECTOR, "input[aria-label='Analysis Name']")
        box.click()
        box.send_keys(name)

    def type_rows(self, rows):
        """Types rows of cells from the grid's current cell: TAB between
        cells, Enter and Home-like moves by arrows at each row's end."""
        self.focus_grid()
        for cells in rows:
            for i, text in enumerate(cells):
                self.keys(text)
                if i < len(cells) - 1:
                    self.keys(Keys.TAB)
            self.keys(Keys.ENTER)
            self.keys(*([Keys.ARROW_LEFT] * (len(cells) - 1)))
            self.settled()

    def paste(self, text):
        """A paste into the grid, as the clipboard would hand it over."""
        self.focus_grid()
        self.js("""const data = new DataTransfer(); data.setData('text/plain', arguments[0]);
                   document.getElementById('grid').dispatchEvent(new ClipboardEvent('paste',
                       {clipboardData: data, bubbles: true, cancelable: true}));""", text)

    def go_to(self, row, column):
        self.js("document.getElementById('grid-body').scrollTop = (arguments[0] - 1) * 22;", row)
        cell = wait_until(f"cell {row},{column} drawn", lambda: self.driver.find_elements(
            By.CSS_SELECTOR, f"#grid-rows [data-row='{row}'] > [data-column='{column}']"))
        cell[0].click()
        self.idle()

    # ---- files

    def open_file(self, path):
        self.driver.find_element(By.ID, "open-file").send_keys(str(pathlib.Path(path).resolve()))

    def downloaded(self, name):
        target = self.downloads / name
        wait_until(f"the download {name}", lambda: target.is_file() and not any(
            p.suffix == ".crdownload" for p in self.downloads.iterdir()))
        return target.read_bytes()

    def requests(self):
        """Every URL that the page's documents asked for since the browser
        started (the browser's own pages, such as a new tab's, left out)."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                params = message["params"]
                if params.get("documentURL", "").startswith("file:"):
                    urls.append(params["request"]["url"])
        return urls

    # ---- chart

    def chart_values(self):
        """The chart's series as its SVG carries them, in the command line's form."""
        return self.js("""
            const svg = document.querySelector('#chart-picture svg');
            if (!svg) return null;
            const num = (t) => t === 'null' ? null : Number(t);
            return {xRange: [num(svg.dataset.xMin), num(svg.dataset.xMax)],
                    yRange: [num(svg.dataset.yMin), num(svg.dataset.yMax)],
                    series: [...svg.querySelectorAll('g.series')].map(g => ({
                      name: g.dataset.name,
                      slopes: {fit: num(g.dataset.fit), lowerProportion95: num(g.dataset.lowerProportion95),
                               upperProportion95: num(g.dataset.upperProportion95),
                               oneSidedBound95: num(g.dataset.oneSidedBound95)},
                      points: [...g.querySelectorAll('.point')].map(p => ({
                        dose: num(p.dataset.dose), wells: num(p.dataset.wells),
                        nonResponding: num(p.dataset.nonResponding), logFraction: num(p.dataset.logFraction),
                        marker: p.dataset.marker}))}))};""")


def cli(*args, stdin=None):
    """The command line's run: (exit status, standard output bytes, standard error text)."""
    run = subprocess.run([str(CLI), *map(str, args)], input=stdin, capture_output=True, timeout=60)
    return run.returncode, run.stdout, run.stderr.decode("utf-8", "replace")


def without_folders(report, folder):
    """A command-line report naming its file by name alone, as a page knows it."""
    prefix = "Titrex Analysis File: [" + (str(folder).rstrip("/") + "/").lower()
    return report.replace(prefix, "Titrex Analysis File: [")
