#!/usr/bin/python3
"""tarvik-info --gallery opened in a real browser: headless Chromium through Selenium.

Writes a gallery of the sample maps, the real maps where present, and copies under names
with markup and bytes that are no UTF-8, then checks from file:// and from a static web
server: every map's row and picture, sorting and the filter against tarvik-info --json of
the same files, the count in the live region, keyboard alone (Tab to the filter, type, Tab
to a sort button, Enter), the grid view, a map's page, and no message in the browser's
console. With GALLERY_SCREENSHOTS=DIR it also saves screenshots of the index at a wide and
a phone's width and of a map's page into DIR.

Usage: gallery_browser_test.py TARVIK_INFO MAKE_TEST_MAPS [REALDATA]
Exits 77 (skipped) when Chromium, its driver or Selenium are missing.
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    # scripts/test.sh asks for every tool that scripts/setup.sh installs: there, a failure.
    REQUIRED = os.environ.get("TARVIK_REQUIRE_TOOLS") == "1"
    print("python3-selenium is missing: " + ("failed, scripts/setup.sh installs it" if REQUIRED else "skipped"))
    sys.exit(1 if REQUIRED else 77)

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def start_browser(width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--hide-scrollbars", f"--window-size={width},{height}", "--lang=en-US"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def console_messages(driver):
    return [entry for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]


def visible_names(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#maps tbody tr'))"
        ".filter(r => !r.hidden).map(r => r.querySelector('th').textContent);")


def column_values(driver, label):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#maps tbody tr')).filter(r => !r.hidden)"
        f".map(r => r.querySelector('td[data-label=\"{label}\"]').getAttribute('data-v'));")


def count_text(driver):
    return driver.find_element(By.ID, "count").text


def wait_for_count(driver, text):
    try:
        WebDriverWait(driver, 5).until(lambda d: count_text(d) == text)
    except Exception:
        pass
    return count_text(driver)


def pictures_loaded(driver):
    """Loads every picture the index names (lazy ones too); gives the ones that fail."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const sources = Array.from(document.querySelectorAll('#maps img')).map(i => i.src);
        Promise.all(sources.map(src => new Promise(resolve => {
          const image = new Image();
          image.onload = () => resolve(image.naturalWidth > 0 ? null : src);
          image.onerror = () => resolve(src);
          image.src = src;
        }))).then(failed => done({count: sources.length, failed: failed.filter(Boolean)}));
    """)


def expected_files(info, folder):
    """Each file's name and fields from tarvik-info --json, the reference for the page."""
    output = subprocess.run([info, "--json", "-r", folder], capture_output=True, check=False).stdout
    files = []
    for line in output.decode("utf-8").splitlines():
        record = json.loads(line)
        if record["type"] != "file":
            continue
        path = bytes.fromhex(record["path_bytes"]) if "path_bytes" in record else record["path"].encode()
        name = os.path.basename(path).decode("utf-8", errors="replace")
        valid = record["verdict"] in ("ValidScenario", "ValidSavegame")
        warcraft = record["verdict"] not in (None, "NotWarcraftFile", "CannotOpen")
        files.append({
            "name": name,
            "era": record["era"] or "" if warcraft else "",
            "description": record["description"] if warcraft else "",
            "players": sum(1 for p in record["players"] if p["owner"] in (0, 1, 2, 4, 5)) if valid else 0,
            "drawn": valid,
        })
    return files


def check_index(driver, url, files, full):
    driver.get(url)
    names = [f["name"] for f in files]
    total = len(files)
    check(sorted(visible_names(driver)) == sorted(names),
          f"{url}: the rows are not the maps: {sorted(visible_names(driver))} against {sorted(names)}")
    check(count_text(driver) == f"{total} of {total} maps", f"{url}: count {count_text(driver)!r}")
    pictures = pictures_loaded(driver)
    drawn = sum(1 for f in files if f["drawn"])
    check(pictures["count"] >= drawn and not pictures["failed"],
          f"{url}: {pictures['count']} pictures for {drawn} drawn maps, failed: {pictures['failed']}")
    alts = driver.execute_script(
        "return Array.from(document.querySelectorAll('#maps img')).filter(i => !i.alt.startsWith('Minimap of ')).length;")
    check(alts == 0, f"{url}: {alts} pictures without their alt text")
    check(not driver.find_elements(By.CSS_SELECTOR, "#maps tbody b, #maps tbody script"),
          f"{url}: markup from a file name reached the page")
    if not full:
        return

    # Sorting: by era (text) and by players (number), both directions; empty values last.
    players_button = driver.find_element(By.XPATH, "//th/button[text()='Players']")
    players_button.click()
    values = [int(v) for v in column_values(driver, "Players")]
    check(values == sorted(values), f"players ascending: {values}")
    header = players_button.find_element(By.XPATH, "..")
    check(header.get_attribute("aria-sort") == "ascending", "aria-sort after one click")
    players_button.click()
    values = [int(v) for v in column_values(driver, "Players")]
    check(values == sorted(values, reverse=True), f"players descending: {values}")
    check(header.get_attribute("aria-sort") == "descending", "aria-sort after two clicks")
    driver.find_element(By.XPATH, "//th/button[text()='Era']").click()
    eras = column_values(driver, "Era")
    filled = [e for e in eras if e]
    check(filled == sorted(filled) and eras == filled + [""] * (len(eras) - len(filled)), f"era ascending: {eras}")
    check(header.get_attribute("aria-sort") == "none", "the players column still claims a sort")

    # The filter, as you type: the rows whose name, era or description hold every word.
    box = driver.find_element(By.ID, "filter")
    for text in ("icelands", "mirrors", "<b>&", "no such map at all"):
        box.clear()
        box.send_keys(text)
        words = text.lower().split()
        wanted = sorted(f["name"] for f in files
                        if all(any(w in field.lower() for field in (f["name"], f["era"], f["description"]))
                               for w in words))
        shown = sorted(visible_names(driver))
        # Verdict texts are searched too; none of these words is in one.
        check(shown == wanted, f"filter {text!r}: {shown} against {wanted}")
        check(wait_for_count(driver, f"{len(wanted)} of {total} maps") == f"{len(wanted)} of {total} maps",
              f"filter {text!r}: count {count_text(driver)!r}")
        check(driver.find_element(By.ID, "none").is_displayed() == (not wanted), f"filter {text!r}: no-match note")
    box.clear()
    box.send_keys(" ")
    check(len(visible_names(driver)) == total, "an empty filter shows every map")

    # The grid view shows the same rows.
    driver.find_element(By.ID, "view-grid").click()
    check(driver.find_element(By.ID, "maps").get_attribute("class") == "grid-view", "grid view class")
    check(driver.find_element(By.ID, "view-grid").get_attribute("aria-pressed") == "true", "grid pressed")
    check(len(visible_names(driver)) == total, "the grid view shows every map")
    driver.find_element(By.ID, "view-table").click()


def check_keyboard(driver, url, files):
    driver.get(url)
    body = driver.find_element(By.TAG_NAME, "body")
    body.send_keys(Keys.TAB)
    active = driver.switch_to.active_element
    check(active.get_attribute("id") == "filter", f"the first Tab lands on {active.get_attribute('outerHTML')[:80]}")
    active.send_keys("forest")
    wanted = sum(1 for f in files if any("forest" in field.lower() for field in (f["name"], f["era"], f["description"])))
    check(len(visible_names(driver)) == wanted, f"typed filter shows {len(visible_names(driver))}, not {wanted}")
    for _ in range(12):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        if driver.switch_to.active_element.text == "Players":
            break
    active = driver.switch_to.active_element
    check(active.tag_name == "button" and active.text == "Players", "Tab did not reach the Players sort button")
    active.send_keys(Keys.ENTER)
    values = [int(v) for v in column_values(driver, "Players")]
    check(values == sorted(values) and len(values) == wanted, f"Enter on Players: {values}")
    header = active.find_element(By.XPATH, "..")
    check(header.get_attribute("aria-sort") == "ascending", "Enter set no aria-sort")


def check_map_page(driver, url, file):
    driver.get(url)
    link = driver.find_element(By.XPATH, f"//tbody/tr/th/a[text()={json.dumps(file['name'])}]")
    link.click()
    check(driver.find_element(By.TAG_NAME, "h1").text == file["name"], "the map's page has its name as heading")
    loaded = driver.execute_script(
        "return Array.from(document.images).map(i => [i.alt, i.complete && i.naturalWidth > 0]);")
    check(len(loaded) == 3 and all(ok for _, ok in loaded), f"the map's three pictures: {loaded}")
    check(all(alt.endswith(" of " + file["name"]) for alt, _ in loaded), f"alt texts {loaded}")
    # The three are thirds of one strip: each must show its own third, as drawn on screen.
    drawn = [image.screenshot_as_png for image in driver.find_elements(By.CSS_SELECTOR, ".pictures img")]
    check(len(set(drawn)) == 3, "the map's three pictures look alike on screen")
    rows = driver.find_elements(By.CSS_SELECTOR, "table.players tbody tr")
    check(len(rows) == 8, f"{len(rows)} player rows")
    driver.find_element(By.LINK_TEXT, "\u2190 All maps").click()
    check(driver.find_element(By.ID, "filter").is_displayed(), "the link back to the index")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
        required = os.environ.get("TARVIK_REQUIRE_TOOLS") == "1"
        print("chromium or chromium-driver is missing: " + ("failed, scripts/setup.sh installs them" if required else "skipped"))
        return 1 if required else 77
    info, make_maps = sys.argv[1], sys.argv[2]
    realdata = sys.argv[3] if len(sys.argv) > 3 else ""
    with tempfile.TemporaryDirectory() as scratch:
        maps = os.path.join(scratch, "maps")
        subprocess.run([make_maps, scratch], check=True, stdout=subprocess.DEVNULL)
        os.unlink(os.path.join(maps, "deeper", "loop"))
        if os.path.isdir(os.path.join(realdata, "wargus")):
            for folder in ("war2tools", "wargus"):
                shutil.copytree(os.path.join(realdata, folder), os.path.join(maps, folder))
        lake = os.path.join(maps, "lake.pud").encode()
        shutil.copyfile(lake, os.path.join(maps, "<b>&\"q'.pud").encode())
        shutil.copyfile(lake, os.path.join(maps.encode(), b"\xff\xfe.pud"))
        out = os.path.join(scratch, "gallery")
        run = subprocess.run([info, "--gallery", out, "-r", maps], capture_output=True)
        check(run.returncode == 0, f"tarvik-info --gallery exited {run.returncode}: {run.stderr!r}")
        files = expected_files(info, maps)
        check(len(files) >= 10, f"only {len(files)} files")

        driver = start_browser(1280, 900)
        try:
            index = "file://" + os.path.join(out, "index.html")
            check_index(driver, index, files, full=True)
            check_keyboard(driver, index, files)
            drawn = next(f for f in files if f["drawn"] and f["name"] == "lake.pud")
            check_map_page(driver, index, drawn)
            messages = console_messages(driver)
            check(not messages, f"the browser's console from file://: {messages}")

            server = serve(out)
            try:
                http_index = f"http://127.0.0.1:{server.server_address[1]}/index.html"
                check_index(driver, http_index, files, full=False)
                check_map_page(driver, http_index, drawn)
                messages = console_messages(driver)
                check(not messages, f"the browser's console over http: {messages}")
            finally:
                server.shutdown()

            shots = os.environ.get("GALLERY_SCREENSHOTS")
            if shots:
                take_screenshots(driver, shots, realdata)
        finally:
            driver.quit()
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("gallery in the browser: all checks passed")
    return 0


def take_screenshots(driver, folder, realdata):
    """The gallery of the real maps alone, as the README shows it."""
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "gallery")
        subprocess.run([sys.argv[1], "--gallery", out, "-r", realdata], check=False, capture_output=True)
        index = "file://" + os.path.join(out, "index.html")
        for name, width, height, view in (("gallery_wide", 1280, 900, "table"), ("gallery_grid", 1280, 900, "grid"),
                                          ("gallery_phone", 390, 844, "table")):
            driver.set_window_size(width, height)
            driver.get(index)
            driver.find_element(By.ID, f"view-{view}").click()
            driver.execute_script("window.scrollTo(0, 0)")
            driver.save_screenshot(os.path.join(folder, name + ".png"))
        driver.set_window_size(1280, 900)
        driver.get(index)
        driver.find_element(By.ID, "view-table").click()
        driver.find_element(By.XPATH, "//tbody/tr/th/a[text()='(4)circle-hill.pud']").click()
        driver.save_screenshot(os.path.join(folder, "gallery_map.png"))


if __name__ == "__main__":
    sys.exit(main())
