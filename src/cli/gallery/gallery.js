// The gallery's index: sorting by a column's button, filtering as you type, and the
// table or grid view. Works from file:// and any static server; fetches nothing.
"use strict";

(function () {
  const table = document.getElementById("maps");
  const body = table.tBodies[0];
  const filter = document.getElementById("filter");
  const count = document.getElementById("count");
  const none = document.getElementById("none");
  const headers = Array.from(table.tHead.rows[0].cells);
  const rows = Array.from(body.rows).map(function (row, position) {
    return { row: row, position: position, text: row.textContent.toLocaleLowerCase() };
  });
  const total = rows.length;
  const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

  // Each column's sort values are read once, at its first sort.
  const keys = [];
  function sortKeys(column, numeric) {
    if (!keys[column]) {
      keys[column] = rows.map(function (entry) {
        const value = entry.row.cells[column].getAttribute("data-v") || "";
        return numeric && value ? Number(value) : value;
      });
    }
    return keys[column];
  }

  function sortBy(column) {
    const header = headers[column];
    const direction = header.getAttribute("aria-sort") === "ascending" ? "descending" : "ascending";
    headers.forEach(function (other) {
      if (other.hasAttribute("aria-sort")) other.setAttribute("aria-sort", "none");
    });
    header.setAttribute("aria-sort", direction);
    const numeric = header.getAttribute("data-type") === "number";
    const sign = direction === "ascending" ? 1 : -1;
    const key = sortKeys(column, numeric);
    const sorted = rows.slice().sort(function (a, b) {
      const x = key[a.position], y = key[b.position];
      // Empty values stay last whichever the direction.
      if ((x === "") !== (y === "")) return x === "" ? 1 : -1;
      const order = numeric ? x - y : collator.compare(x, y);
      return order !== 0 ? sign * order : a.position - b.position;
    });
    order = sorted;
    sorted.forEach(function (entry) { body.appendChild(entry.row); });
    show();
  }

  headers.forEach(function (header, column) {
    const button = header.querySelector("button");
    if (button) button.addEventListener("click", function () { sortBy(column); });
  });

  // A page lays out only the rows it shows: the first kPage matches, more on request.
  // Thousands of table rows shown at once take seconds at every sort and keystroke.
  const kPage = 500;
  let order = rows;
  let limit = kPage;
  let matches = total;
  const more = document.getElementById("more");

  function show() {
    const terms = filter.value.toLocaleLowerCase().split(/\s+/).filter(Boolean);
    matches = 0;
    order.forEach(function (entry) {
      const match = terms.every(function (term) { return entry.text.indexOf(term) >= 0; });
      const shown = match && matches < limit;
      if (match) matches++;
      if (entry.row.hidden === shown) entry.row.hidden = !shown;
    });
    none.hidden = matches > 0;
    more.hidden = matches <= limit;
    more.textContent = "Show " + Math.min(kPage, matches - limit) + " more of the " + (matches - limit) +
                       " not shown";
  }

  let announce = 0;
  function applyFilter() {
    limit = kPage;
    show();
    // The live region speaks once typing pauses, not at every key.
    clearTimeout(announce);
    announce = setTimeout(function () {
      count.textContent = matches + " of " + total + (total === 1 ? " map" : " maps");
    }, 250);
  }
  more.addEventListener("click", function () {
    limit += kPage;
    show();
  });
  filter.addEventListener("input", applyFilter);
  applyFilter();  // also a value the browser kept on going back

  const views = { table: document.getElementById("view-table"), grid: document.getElementById("view-grid") };
  function showView(name) {
    table.className = name + "-view";
    Object.keys(views).forEach(function (key) {
      views[key].setAttribute("aria-pressed", String(key === name));
    });
    try { localStorage.setItem("tarvik-gallery-view", name); } catch (e) { /* storage may be off */ }
  }
  Object.keys(views).forEach(function (key) {
    views[key].addEventListener("click", function () { showView(key); });
  });
  let saved = null;
  try { saved = localStorage.getItem("tarvik-gallery-view"); } catch (e) { /* storage may be off */ }
  if (saved === "grid") showView("grid");
})();
