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

  function sortValue(entry, column) {
    return entry.row.cells[column].getAttribute("data-v") || "";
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
    const sorted = rows.slice().sort(function (a, b) {
      const x = sortValue(a, column), y = sortValue(b, column);
      // Empty values stay last whichever the direction.
      if (!x !== !y) return x ? -1 : 1;
      const order = numeric ? Number(x) - Number(y) : collator.compare(x, y);
      return order !== 0 ? sign * order : a.position - b.position;
    });
    const fragment = document.createDocumentFragment();
    sorted.forEach(function (entry) { fragment.appendChild(entry.row); });
    body.appendChild(fragment);
  }

  headers.forEach(function (header, column) {
    const button = header.querySelector("button");
    if (button) button.addEventListener("click", function () { sortBy(column); });
  });

  let announce = 0;
  function applyFilter() {
    const terms = filter.value.toLocaleLowerCase().split(/\s+/).filter(Boolean);
    let shown = 0;
    rows.forEach(function (entry) {
      const match = terms.every(function (term) { return entry.text.indexOf(term) >= 0; });
      entry.row.hidden = !match;
      if (match) shown++;
    });
    none.hidden = shown > 0;
    // The live region speaks once typing pauses, not at every key.
    clearTimeout(announce);
    announce = setTimeout(function () {
      count.textContent = shown + " of " + total + (total === 1 ? " map" : " maps");
    }, 250);
  }
  filter.addEventListener("input", applyFilter);
  if (filter.value) applyFilter();  // a value the browser kept on going back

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
