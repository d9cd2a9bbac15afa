"""The page in headless Chromium, through its own controls and offline:
its reports, saved files, comparisons and chart values are the command
line's, and it keeps the analysis window's rules."""
import json
import math
import pathlib
import random
import re
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import CLI, PAGE, ROOT, Page, cli, wait_until, without_folders

EXAMPLES = ROOT / "examples"
CRLF = "\r\n"


def report_of(stdout):
    """The report as the results pane holds it: the command prints one CR LF after it."""
    text = stdout.decode("utf-8")
    assert text.endswith(CRLF), "the command's report ends in CR LF"
    return text[:-2]


def one_line(text):
    return " ".join(text.split())


def generated_files(folder, count, seed):
    """Data files of the kinds a lab writes: TAB or comma separated, some with
    a name line, some with a refused row among them."""
    rng = random.Random(seed)
    files = []
    for i in range(count):
        rows = []
        for _ in range(rng.randint(1, 9)):
            tested = rng.choice([6, 12, 24, 48, 96])
            dose = rng.choice([1, 10, 50, 100, 250, 1000, 2.5e4, 0.37]) * rng.choice([1, 2, 3])
            responses = rng.randint(0, tested)
            rows.append([f"{dose:g}", str(responses), str(tested), rng.choice(["", "", "pilot", "day 7"])])
        if i % 7 == 3:
            rows[rng.randrange(len(rows))][0] = rng.choice(["0", "-1", "x"])  # refused
        if i % 11 == 5:
            row = rows[rng.randrange(len(rows))]
            row[1] = str(int(row[2]) + 1)  # more responses than wells
        separator = "," if i % 3 == 0 else "\t"
        lines = [separator.join(r if r[3] else r[:3]) for r in rows]
        if i % 4 == 1:
            lines = [f"Analysis Name: Generated {i}", ""] + lines
        path = folder / f"generated-{i:02}.{'csv' if separator == ',' else 'txt'}"
        path.write_bytes((CRLF.join(lines) + CRLF).encode("utf-8"))
        files.append(path)
    return files


class PageTest(unittest.TestCase):
    page = None

    @classmethod
    def setUpClass(cls):
        if not PAGE.is_file():
            raise unittest.SkipTest(f"{PAGE} is not built (bash tools/build-web.sh)")
        if not CLI.is_file():
            raise unittest.SkipTest(f"{CLI} is not built")
        cls.page = Page()
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="titrex-page-files-"))

    @classmethod
    def tearDownClass(cls):
        if cls.page:
            cls.page.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        # A fresh page with nothing kept from the test before.
        self.page.open_page()
        for old in self.page.downloads.iterdir():
            old.unlink()

    # ---- helpers

    def analyze(self, answer_name_reminder=True):
        self.page.click("Analyze")
        self.page.settled()
        if answer_name_reminder and self.page.dialog_open():
            if self.page.dialog()["title"] == "ANALYSIS NAME":
                self.page.answer("OK")
        self.page.idle()

    def open(self, path):
        self.page.open_file(path)
        self.page.idle(f"{path.name} to open")

    def assert_dialog(self, title, text):
        shown = self.page.dialog()
        self.assertEqual((shown["title"], shown["text"]), (title, text))
        self.assertIn(title, shown["whole"])
        self.assertIn(text, shown["whole"])
        return shown

    # ---- reports, files, charts against the command line

    def test_a_typed_assay_gives_the_command_lines_report(self):
        rows = [("1000", "20", "24"), ("500", "14", "24"), ("250", "8", "24"), ("125", "4", "24")]
        self.page.type_name("Spleen by hand")
        self.page.go_to(1, 1)
        self.page.type_rows(rows)
        self.analyze()
        status, out, _ = cli("analyze", "--name", "Spleen by hand", "-",
                             stdin=CRLF.join("\t".join(r) for r in rows).encode() + b"\r\n")
        self.assertEqual(status, 0)
        self.assertEqual(self.page.results(), report_of(out))

    def test_fifteen_hundred_pasted_rows_give_the_command_lines_report(self):
        rng = random.Random(1500)
        lines = []
        for i in range(1500):
            # Wells that respond as the single-hit model has them, 1 in 500.
            tested = rng.choice([12, 24, 48])
            dose = rng.choice([10, 50, 100, 500, 1000]) * (1 + i % 5)
            chance = 1 - math.exp(-dose / 500)
            responses = sum(rng.random() < chance for _ in range(tested))
            lines.append(f"{dose}\t{responses}\t{tested}\t{'row ' + str(i + 1) if i % 10 == 0 else ''}")
        text = CRLF.join(lines) + CRLF
        self.page.type_name("Pasted")
        self.page.go_to(1, 1)
        self.page.paste(text)
        self.page.idle("the paste")
        self.assertEqual(self.page.cell(1500, 3), lines[-1].split("\t")[2])
        self.analyze()
        status, out, _ = cli("analyze", "--name", "Pasted", "-", stdin=text.encode())
        self.assertEqual(status, 0)
        self.assertEqual(self.page.results(), report_of(out))

    def test_a_paste_of_sixty_thousand_rows_reaches_the_grid(self):
        # Megabytes of text on their way into the program, as a large paste brings them.
        text = "".join(f"{100 + i % 900}\t{i % 24}\t24\tcomment {i}\r\n" for i in range(60000))
        self.page.go_to(1, 1)
        self.page.paste(text)
        self.page.idle("the paste of 60,000 rows")
        self.assertEqual([self.page.cell(60000, c) for c in (1, 2, 3, 4)], ["699", "23", "24", "comment 59999"])

    def test_a_long_report_is_the_command_lines_to_its_last_byte(self):
        # The pane lays out a long report in blocks: its text stays the report.
        rng = random.Random(5000)
        lines = [f"{rng.choice([100, 200, 400, 800])}\t{rng.randint(2, 20)}\t24\tplate {i % 50}" for i in range(5000)]
        path = self.scratch / "five-thousand.txt"
        path.write_bytes((CRLF.join(lines) + CRLF).encode())
        self.open(path)
        self.analyze()
        status, out, _ = cli("analyze", path)
        self.assertEqual(status, 0)
        self.assertGreater(self.page.js("return document.querySelectorAll('.results-block').length"), 1)
        self.assertEqual(self.page.results(), without_folders(report_of(out), self.scratch))

    def test_every_example_reports_saves_and_charts_as_the_command_line(self):
        # The examples, and files in the other encodings and line ends the loader reads.
        data = ROOT / "tests" / "data"
        files = sorted(EXAMPLES.iterdir()) + [data / name for name in (
            "greek-utf8.txt", "greek-utf16le.txt", "greek-utf16be.txt", "milz-cp1252.txa", "spleen-cr.txa",
            "spleen-lf.txa")]
        for example in files:
            with self.subTest(example=example.name):
                self.setUp()
                self.open(example)
                self.analyze()
                status, out, _ = cli("analyze", example)
                self.assertEqual(status, 0)
                self.assertEqual(self.page.results(), without_folders(report_of(out), example.parent))

                saved = self.scratch / ("saved-" + example.name)
                saved.mkdir()
                self.assertEqual(cli("analyze", "--save", saved, example)[0], 0)
                [expected] = list(saved.iterdir())
                self.page.click("Save")
                self.page.idle("the save")
                written = self.page.downloaded(expected.name)
                folder_line = ("Titrex Analysis File: [" + str(example.parent).lower() + "/").encode()
                self.assertEqual(written, expected.read_bytes().replace(folder_line, b"Titrex Analysis File: ["))

                self.page.click("Chart")
                status, out, _ = cli("chart", "--values", example)
                self.assertEqual(status, 0)
                self.assert_chart_values(json.loads(out))

    def assert_chart_values(self, expected):
        shown = wait_until("the chart", self.page.chart_values)
        self.assertEqual(len(shown["series"]), len(expected))
        for series, values in zip(shown["series"], expected):
            self.assertEqual(series["name"], values["name"])
            self.assertEqual(series["points"], values["points"])
            self.assertEqual(series["slopes"], values["slopes"])
            self.assertEqual(shown["xRange"], values["xRange"])
            self.assertEqual(shown["yRange"], values["yRange"])

    def test_generated_files_report_or_refuse_as_the_command_line(self):
        folder = self.scratch / "generated"
        folder.mkdir()
        for path in generated_files(folder, 24, seed=28):
            with self.subTest(file=path.name):
                self.setUp()
                self.open(path)
                self.page.click("Analyze")
                self.page.settled()
                status, out, err = cli("analyze", path)
                if "no convergence after 20 iterations" in err:
                    self.assertEqual(self.page.dialog()["title"], "ADDITIONAL ITERATIONS")
                    self.page.answer("Cancel")
                    self.page.idle()
                    self.assertEqual(self.page.results(), "Analysis Results")
                    continue
                if status == 0:
                    if self.page.dialog_open():
                        self.assertEqual(self.page.dialog()["title"], "ANALYSIS NAME")
                        self.page.answer("OK")
                    self.page.idle()
                    self.assertEqual(self.page.results(), without_folders(report_of(out), folder))
                    continue
                refusal = re.search(r": ([A-Z0-9 /%]+): (.*) \(row (\d+), column (\d+)\)$", err.strip())
                self.assertIsNotNone(refusal, err)
                shown = self.page.dialog()
                self.assertEqual(shown["title"], refusal.group(1))
                self.assertEqual(one_line(shown["text"]), one_line(refusal.group(2)))
                self.page.answer("OK")
                self.page.idle()
                self.assertEqual(self.page.current_cell(), [int(refusal.group(3)), int(refusal.group(4))])

    def test_comparisons_are_the_command_lines(self):
        reports = sorted(EXAMPLES.glob("*.txa"))
        for i, path in enumerate(reports):
            if i > 0:
                self.page.click("Add Analysis")
            self.open(path)
        self.page.click("Compare")
        self.page.idle("the comparison")
        for against in (1, 2):
            with self.subTest(against=against):
                if against > 1:
                    rows = self.page.driver.find_elements(By.CSS_SELECTOR, "#comparison-table tbody tr")
                    rows[against - 1].click()
                    self.page.idle("the comparison against another row")
                shown = self.page.js("return document.getElementById('comparison-report').textContent")
                status, out, _ = cli("compare", "--against", against, *reports)
                self.assertEqual(status, 0)
                # The command prints the report as a comparison file holds it: one more CR LF.
                self.assertEqual(comparable(shown + CRLF), comparable(out.decode("utf-8")))

    def test_analyses_charted_together_are_the_command_lines(self):
        files = [EXAMPLES / "spleen-day7.txa", EXAMPLES / "thymus.csv", EXAMPLES / "pilot-noheader.txt"]
        for i, path in enumerate(files):
            if i > 0:
                self.page.click("Add Analysis")
            self.open(path)
            self.analyze()
        self.page.click("Chart")
        self.page.idle("the chart")
        self.page.driver.find_element(By.ID, "chart-every").click()
        self.page.idle("the chart of every analysis")
        status, out, _ = cli("chart", "--values", *files)
        self.assertEqual(status, 0)
        self.assert_chart_values(json.loads(out))

    def test_files_dropped_on_the_page_open_side_by_side(self):
        files = [EXAMPLES / "thymus.txa", EXAMPLES / "spleen-day7.txa"]
        self.page.js("""const data = new DataTransfer();
            arguments[0].forEach(([name, text]) => data.items.add(new File([text], name, {type: 'text/plain'})));
            document.getElementById('grid').dispatchEvent(new DragEvent('drop',
                {dataTransfer: data, bubbles: true, cancelable: true}));""",
                     [[f.name, f.read_text(encoding="utf-8")] for f in files])
        self.page.idle("the dropped files to open")
        tabs = self.page.driver.find_elements(By.CSS_SELECTOR, "#tab-list [role=tab]")
        self.assertEqual([t.text.rstrip(" •") for t in tabs], ["Thymus", "Spleen day 7"])
        # The front one is the last dropped; a report file's results are its text from the name on.
        text = (EXAMPLES / "spleen-day7.txa").read_bytes().decode("utf-8")
        self.assertEqual(self.page.results(), text[text.index("Analysis Name: "):])

    def test_print_hands_the_browser_the_report_and_the_chart(self):
        self.open(EXAMPLES / "spleen-day7.txa")
        self.analyze()
        self.page.js("window.printed = 0; window.print = () => { window.printed++; };")
        self.page.click("Print")
        self.page.idle("the printout")
        wait_until("the browser's print", lambda: self.page.js("return window.printed === 1"))
        lines = self.page.js("return [...document.querySelectorAll('#print-area .print-line')].map(l => l.textContent)")
        self.assertEqual(lines[:2], ["\u00a0", "Titrex"])
        # After the title, the date and the empty lines: the report, line by line.
        report = self.page.results().split(CRLF)
        self.assertEqual([l.replace("\u00a0", "") for l in lines[-len(report):]], report)
        self.assertTrue(self.page.js("return !!document.querySelector('#print-area .print-chart svg')"))

    def test_the_chart_downloads_as_the_svg_it_shows(self):
        self.open(EXAMPLES / "thymus.csv")
        self.analyze()
        self.page.click("Chart")
        self.page.idle("the chart")
        shown = self.page.js("return document.querySelector('#chart-picture svg').outerHTML")
        self.page.click("Download SVG")
        svg = self.page.downloaded("thymus chart.svg").decode("utf-8")
        self.assertTrue(svg.startswith('<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg"'))
        self.assertEqual(svg.count("class=\"point\""), shown.count("class=\"point\""))
        self.page.click("Download PNG")
        self.assertTrue(self.page.downloaded("thymus chart.png").startswith(b"\x89PNG\r\n\x1a\n"))

    # ---- the analysis window's rules

    def test_the_grid_takes_the_desktops_characters(self):
        cases = [  # column, typed, what the cell then holds
            (1, "1.2.3", "1.23"), (1, "2x3", "2E3"), (1, "4*5^6", "4E5E6"), (2, "1e2X", "1E2E"),
            (1, "a7b/$", "7"), (3, "+-, 9", "+-, 9"), (4, 'a"b,c', "ab,c"), (4, "x*/$", "x*/$"),
        ]
        for column, typed, expected in cases:
            with self.subTest(column=column, typed=typed):
                self.page.go_to(1, column)
                self.page.keys(typed, Keys.ENTER)
                self.page.idle()
                self.assertEqual(self.page.cell(1, column), expected)

    def test_the_name_box_refuses_quotes_and_commas(self):
        self.page.type_name('Spleen, "day" 7')
        self.assertEqual(self.page.name(), "Spleen day 7")
        # A pasted comma passes the keys' filter; leaving the box says so, each time.
        self.page.js("""const box = document.querySelector('input[aria-label="Analysis Name"]');
            box.value = 'Spleen, day 7'; box.dispatchEvent(new Event('input', {bubbles: true}));""")
        for _ in range(2):
            self.page.driver.find_element(By.CSS_SELECTOR, "#grid-rows [data-row='2'] > [data-column='1']").click()
            self.assert_dialog("Titrex", "The Analysis Name cannot contain commas.")
            self.page.answer("OK")
            self.page.idle()
            self.assertEqual(self.page.js("return document.activeElement.getAttribute('aria-label')"), "Analysis Name")

    def test_refusals_show_their_dialog_and_take_the_user_to_the_cell(self):
        cases = [  # rows pasted at row 1, title, text, cell then current
            ("", "NO DATA TO ANALYZE", "No data to analyze.", None),
            ("0\t1\t2", "INVALID DOSE", "Invalid Dose: 0", [1, 1]),
            ("100\t0.0\t24", "INVALID RESPONSES", "Invalid Responses:  Empty", [1, 2]),
            ("100\t2.5\t24", "INVALID RESPONSES", "The values for Responses and Tested must be integers", [1, 2]),
            ("100\t3\t0", "INVALID NUMBER TESTED", "Invalid Number Tested: 0", [1, 3]),
            ("100\t5\t4", "INVALID RESPONSES/NUMBER TESTED", "Responses is greater than Number Tested:\r\n\r\n5 > 4",
             [1, 2]),
            ("100\t3\t24\r\n\r\n10\t1\t24", "INVALID ENTRY", "Invalid entry: ", [2, 1]),
            ("100\t0\t24\r\n10\t0\t24", "NO RESPONSES", "Data with no Responses cannot be analyzed.", None),
            ("100\t24\t24", "100% RESPONSES", "Data with 100% Responses cannot be analyzed.", None),
        ]
        for rows, title, text, cell in cases:
            with self.subTest(title=title):
                self.setUp()
                self.page.type_name("Refused")
                self.page.go_to(1, 1)
                if rows:
                    self.page.paste(rows)
                    self.page.idle()
                self.page.go_to(5, 4)
                self.page.click("Analyze")
                self.assert_dialog(title, text)
                self.page.answer("OK")
                self.page.idle()
                if cell:
                    self.assertEqual(self.page.current_cell(), cell)

    def test_the_twenty_pass_question(self):
        slow = ROOT / "tests" / "data" / "app" / "slow.csv"
        for answer, typed, more in (("OK", None, 20), ("OK", "-1", -1), ("Cancel", None, 0)):
            with self.subTest(answer=answer, typed=typed):
                self.setUp()
                self.open(slow)
                self.page.click("Analyze")
                shown = self.page.dialog()
                self.assertEqual(shown["title"], "ADDITIONAL ITERATIONS")
                self.assertEqual(self.page.js("return document.getElementById('message-input').value"), "20")
                if typed is not None:
                    box = self.page.driver.find_element(By.ID, "message-input")
                    box.clear()
                    box.send_keys(typed)
                self.page.answer(answer)
                self.page.settled()
                if self.page.dialog_open() and self.page.dialog()["title"] == "ANALYSIS NAME":
                    self.page.answer("OK")
                self.page.idle()
                status, out, _ = cli("analyze", "--more-iterations", more, slow)
                if more == 0:
                    self.assertEqual(status, 1)
                    self.assertEqual(self.page.results(), "Analysis Results")
                else:
                    self.assertEqual(self.page.results(), without_folders(report_of(out), slow.parent))

    def test_new_asks_to_save_first(self):
        self.page.type_name("Kept")
        self.page.go_to(1, 1)
        self.page.type_rows([("100", "3", "24")])
        for answer, name_after in (("Cancel", "Kept"), ("No", "")):
            with self.subTest(answer=answer):
                self.page.click("New")
                self.assert_dialog("SAVE ANALYSIS FILE?", "Save the Titrex analysis file?")
                self.assertEqual(self.page.dialog()["buttons"], ["Yes", "No", "Cancel"])
                self.page.answer(answer)
                self.page.idle()
                self.assertEqual(self.page.name(), name_after)
        self.assertEqual(self.page.cell(1, 1), "")

    def test_open_asks_to_append_and_refuses_what_is_no_analysis(self):
        self.open(EXAMPLES / "pilot-noheader.txt")  # four rows
        self.assertEqual(self.page.cell(1, 1), "10000")
        self.page.open_file(EXAMPLES / "thymus.csv")
        self.assert_dialog("APPEND DATA?", "Append this data to the existing data?")
        self.page.answer("Yes")
        self.page.idle()
        # The appended file's caption line is dropped; its rows follow the four.
        self.assertEqual([self.page.cell(4, 1), self.page.cell(5, 1), self.page.cell(6, 1)], ["300", "2000", "1000"])
        nul = self.scratch / "binary.txa"
        nul.write_bytes(b"Analysis Name: x\r\n\x00\x01\x02")
        self.page.open_file(nul)
        self.assert_dialog("SAVE ANALYSIS FILE?", "Save the current Titrex analysis file?")
        self.page.answer("No")
        self.assertEqual(self.page.dialog()["title"], "FILE NOT OPENED")
        self.page.answer("OK")
        self.page.idle()
        self.assertEqual([self.page.cell(1, 1), self.page.cell(5, 1)], ["10000", "2000"])

    def test_insert_and_delete_rows_ask_first(self):
        self.page.go_to(1, 1)
        self.page.paste("100\t1\t24\r\n200\t2\t24")
        self.page.idle()
        self.page.go_to(1, 2)
        self.page.click("Insert Row(s)")
        self.assert_dialog("INSERT ROW?", "Insert one row before the current row?")
        self.page.answer("Yes")
        self.page.idle()
        self.assertEqual([self.page.cell(1, 1), self.page.cell(2, 1)], ["", "100"])
        self.page.go_to(1, 1)
        self.page.click("Delete Row(s)")
        self.assert_dialog("DELETE ROW?", "Delete the current row?")
        self.page.answer("No")
        self.page.idle()
        self.assertEqual(self.page.cell(2, 1), "100")
        self.page.click("Delete Row(s)")
        self.page.answer("Yes")
        self.page.idle()
        self.assertEqual(self.page.cell(1, 1), "100")

    def test_copy_and_fill_of_a_block(self):
        self.page.go_to(1, 1)
        self.page.paste("1000\t20\t24\tfirst\r\n500\t14\t24\r\n250\t8\t24")
        self.page.idle()
        self.page.go_to(1, 1)
        self.page.shift_keys(Keys.ARROW_DOWN, Keys.ARROW_RIGHT)
        self.page.idle()
        copied = self.page.js("""const data = new DataTransfer();
            document.getElementById('grid').dispatchEvent(new ClipboardEvent('copy',
                {clipboardData: data, bubbles: true, cancelable: true}));
            return data.getData('text/plain');""")
        self.assertEqual(copied, "1000\t20\r\n500\t14")
        self.page.go_to(1, 4)
        self.page.shift_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.page.idle()
        cell = self.page.driver.find_element(By.CSS_SELECTOR, "#grid-rows [data-row='1'] > [data-column='4']")
        from selenium.webdriver import ActionChains
        ActionChains(self.page.driver).context_click(cell).perform()
        wait_until("the pop-up menu", lambda: self.page.js("return !document.getElementById('popup-menu').hidden"))
        self.page.driver.find_element(By.XPATH, "//div[@id='popup-menu']/button[text()='Fill']").click()
        self.page.idle()
        self.assertEqual([self.page.cell(r, 4) for r in (1, 2, 3)], ["first"] * 3)

    # ---- what the browser keeps, and what never leaves it

    def test_a_closed_tab_is_restored(self):
        self.page.type_name("Before the crash")
        self.page.go_to(1, 1)
        self.page.type_rows([("100", "3", "24"), ("1000", "12", "24")])
        self.analyze()
        report = self.page.results()
        driver = self.page.driver
        wait_until("the analysis kept in the browser's storage", lambda: "Before the crash" in (
            self.page.js("return localStorage.getItem('titrex-page')") or ""))
        old = driver.current_window_handle
        driver.switch_to.new_window("tab")
        new = driver.current_window_handle
        driver.switch_to.window(old)
        driver.close()
        driver.switch_to.window(new)
        self.page.open_page(fresh=False)
        self.assert_dialog("RESTORE ANALYSES?",
                           "Titrex kept the analyses you were working on when this page was last closed."
                           "\r\n\r\nRestore them?")
        self.page.answer("Yes")
        self.page.idle()
        self.assertEqual(self.page.name(), "Before the crash")
        self.assertEqual([self.page.cell(2, c) for c in (1, 2, 3)], ["1000", "12", "24"])
        self.assertEqual(self.page.results(), report)

    def test_no_request_leaves_the_file(self):
        self.open(EXAMPLES / "spleen-day7.txa")
        self.analyze()
        self.page.click("Chart")
        self.page.click("Compare")
        self.page.click("Help")
        wait_until("the help", lambda: self.page.js("return !document.getElementById('help').hidden"))
        requests = self.page.requests()
        self.assertTrue(requests, "the performance log holds the page's own load")
        leaving = [url for url in requests if not url.startswith(("file:", "data:", "blob:"))]
        self.assertEqual(leaving, [])
        self.assertEqual(self.page.js(
            "return performance.getEntriesByType('resource').map(e => e.name)"
            ".filter(n => !/^(file|data|blob):/.test(n))"), [])


def comparable(report):
    """A comparison report without its file names: the command line names
    files by full path, the page by the names the browser knows."""
    lines = []
    for line in report.split(CRLF):
        lines.append(line[17:] if len(line) > 17 and line[15:17] == "  " and not line.startswith("Titrex") else line)
    return lines


if __name__ == "__main__":
    unittest.main()
