// The page's own code: it draws what the program says and forwards what the
// user does. Every figure, text and check comes from the C++ layers (the
// module's functions); nothing here computes one.
'use strict';
(function () {
  const ROW = 22;            // px, as .grid-row in titrex.css
  const STORAGE_KEY = 'titrex-page';
  const CHART_WIDTH = 720, CHART_HEIGHT = 500;
  const $ = (id) => document.getElementById(id);

  let M = null;              // the module
  let front = 0;             // the analysis in front
  let queue = Promise.resolve();
  let running = 0;           // events under way (one at a time)
  let pendingEvents = 0;     // sent and not yet finished
  // While the program waits on a dialog its stack is put aside (Asyncify),
  // and no call into it may be made until it runs again: Emscripten's
  // bindings would take such a call's return for the waiting one's.
  let suspended = false;
  const callable = () => M !== null && !suspended;
  let anchor = null;         // where a block selection began
  let dragging = false;
  let editing = null;        // {row, column} while a cell is edited
  let lastPointer = {x: 40, y: 40};
  let comparisonRow = 1;
  let snapshotTimer = 0;
  let renderQueued = false;

  // ---- what the program calls (web/browser_platform.cpp)

  const dialog = $('message');
  let dialogDone = null;
  let dialogsShown = 0;      // for whoever waits on the page

  function showDialog(title, text, icon, buttons, defaultButton, input) {
    return new Promise((resolve) => {
      dialog.className = 'icon-' + icon;
      $('message-title').textContent = title;
      $('message-text').textContent = text;
      const box = $('message-input');
      box.hidden = input === null;
      if (input !== null) box.value = input;
      const row = $('message-buttons');
      row.textContent = '';
      let focusButton = null;
      buttons.forEach((b, i) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = b.label;
        button.addEventListener('click', () => finish(b.answer));
        row.appendChild(button);
        if (i === defaultButton - 1) focusButton = button;
      });
      const escapeAnswer = buttons[buttons.length - 1].answer;
      dialogDone = { escapeAnswer, finish };
      function finish(answer) {
        dialogDone = null;
        dialog.close();
        resolve(answer);
      }
      document.body.dataset.dialogs = String(++dialogsShown);
      suspended = true;
      dialog.showModal();
      if (input !== null) { box.focus(); box.select(); } else if (focusButton) focusButton.focus();
      box.onkeydown = (e) => { if (e.key === 'Enter') { e.preventDefault(); finish(buttons[0].answer); } };
    });
  }
  dialog.addEventListener('cancel', (e) => {
    e.preventDefault();
    if (dialogDone) dialogDone.finish(dialogDone.escapeAnswer);
  });

  function parseButtons(text) {
    return text.split('|').map((b) => { const [label, answer] = b.split('='); return { label, answer: Number(answer) }; });
  }

  // Every call from the program means it runs again.
  const fromProgram = (f) => function (...args) { suspended = false; return f.apply(this, args); };

  window.TitrexPage = {
    async messageBox(text, title, icon, buttons, defaultButton) {
      renderNow();
      return showDialog(title, text, icon, parseButtons(buttons), defaultButton, null);
    },
    async inputBox(prompt, title, defaultText) {
      renderNow();
      const answer = await showDialog(title, prompt, 32, [{ label: 'OK', answer: 1 }, { label: 'Cancel', answer: 2 }],
        1, defaultText);
      return answer === 1 ? $('message-input').value : '';
    },
    print(markup) {
      const area = $('print-area');
      area.innerHTML = markup;
      const view = M.chartView(false, CHART_WIDTH, CHART_HEIGHT);
      if (view.svg) {
        const chart = document.createElement('div');
        chart.className = 'print-chart';
        chart.innerHTML = view.svg;
        chart.appendChild(panelElement(view.panel));
        area.appendChild(chart);
      }
      // After the program's call returns: the browser's print dialog waits.
      setTimeout(() => window.print(), 0);
    },
    setClipboard(text) {
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(() => {});
    },
    busy(on) { document.body.classList.toggle('busy', on); },
    showPopupMenu() {
      const state = M.menuState(front);
      $('popup-fill').disabled = !state.fillPossible;
      const menu = $('popup-menu');
      menu.hidden = false;
      const x = Math.min(lastPointer.x, window.innerWidth - menu.offsetWidth - 4);
      const y = Math.min(lastPointer.y, window.innerHeight - menu.offsetHeight - 4);
      menu.style.left = x + 'px';
      menu.style.top = y + 'px';
      menu.querySelector('button').focus();
    },
    showHelp() { showHelpPage('index.html'); },
    showName(index, name) { if (index === front && $('analysis-name').value !== name) $('analysis-name').value = name; },
    showResults(index, text) { if (index === front) showResultsText(text); },
    focus(index, where) {
      if (index !== front) return;
      if (where !== 'grid') commitEdit();
      ({ name: $('analysis-name'), grid: $('grid'), results: $('results') })[where].focus({ preventScroll: where === 'grid' });
      if (where === 'grid') scrollCurrentIntoView();
    },
    gridHasFocus(index) {
      return index === front && $('grid').contains(document.activeElement);
    },
    editCurrentCell(index) { if (index === front) startEdit(null); },
    // Due in the line of events, as a key or a click is, never within one.
    startTimer(timer, milliseconds) { setTimeout(() => send('timer', '', timer, 0, 0, 0, false), milliseconds); },
  };
  for (const key of Object.keys(TitrexPage)) TitrexPage[key] = fromProgram(TitrexPage[key]);

  // ---- events to the program

  // Runs one event in the program, after those before it; the program may
  // wait on a dialog meanwhile.
  function send(event, text = '', a = 0, b = 0, c = 0, d = 0, fromUser = true) {
    // A timer's event leaves the cell being typed alone.
    if (fromUser) commitEdit();
    // How many events are still to finish, for whoever waits on the page.
    document.body.dataset.pending = String(++pendingEvents);
    queue = queue.then(async () => {
      running++;
      const start = performance.now();
      try {
        // The text goes through the program's heap, not ccall's stack: a
        // paste or a kept snapshot can be megabytes. The program frees it.
        const size = M.lengthBytesUTF8(text) + 1;
        const pointer = M._malloc(size);
        M.stringToUTF8(text, pointer, size);
        await M.ccall('titrex_event', null, ['number', 'string', 'number', 'number', 'number', 'number', 'number'],
          [front, event, pointer, a, b, c, d], { async: true });
      } catch (error) {
        console.error(error);
      } finally {
        running--;
        suspended = false;
        afterEvent();
        // For the benchmarks: how long each event took, drawing included.
        performance.measure('titrex ' + event + (event === 'command' ? ' ' + text : ''), { start });
        document.body.dataset.pending = String(--pendingEvents);
      }
    });
    return queue;
  }

  // What the user does, in order: each action once the one before finished.
  let inputChain = Promise.resolve();
  function act(action) {
    document.body.dataset.pending = String(++pendingEvents);
    // After the program's events too: nothing may call into it while it waits.
    inputChain = inputChain.then(() => queue).then(action).catch((error) => console.error(error)).finally(() => {
      document.body.dataset.pending = String(--pendingEvents);
    });
    return inputChain;
  }

  function afterEvent() {
    const download = M.takeDownload();
    if (download) {
      try {
        saveBytes(M.FS.readFile(download), download.split('/').pop(), 'text/plain');
      } catch (error) {
        console.error('the saved file ' + download + ' cannot be read back: ' + error);
      }
    }
    refreshAll();
    keepSnapshot();
  }

  function saveBytes(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // ---- drawing

  // The results pane holds the report as its text. A long one (the report
  // of a large grid ends with its whole table) goes in blocks of lines that
  // the browser lays out only when they come into sight.
  const RESULT_BLOCK_LINES = 400;
  function showResultsText(text) {
    const pane = $('results');
    if (text.length < 65536) { pane.textContent = text; return; }
    pane.textContent = '';
    let at = 0;
    while (at < text.length) {
      let end = at;
      for (let n = 0; n < RESULT_BLOCK_LINES && end !== -1; n++) {
        end = text.indexOf('\n', end);
        if (end !== -1) end++;
      }
      if (end === -1) end = text.length;
      const block = document.createElement('span');
      block.className = 'results-block';
      block.textContent = text.slice(at, end);
      pane.appendChild(block);
      at = end;
    }
  }

  function refreshAll() {
    const doc = M.documentState(front);
    if ($('analysis-name').value !== doc.name) $('analysis-name').value = doc.name;
    drawTabs();
    renderNow();
    if (!$('chart-pane').hidden) drawChart();
    if (!$('comparison-pane').hidden) drawComparison();
  }

  function drawTabs() {
    const list = $('tab-list');
    const count = M.analysisCount();
    while (list.children.length > count) list.lastChild.remove();
    while (list.children.length < count) {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      const index = list.children.length;
      tab.addEventListener('click', () => act(() => bringToFront(index)));
      list.appendChild(tab);
    }
    for (let i = 0; i < count; i++) {
      const doc = M.documentState(i);
      const tab = list.children[i];
      const label = (doc.name || doc.label) + (doc.changed ? ' •' : '');
      if (tab.textContent !== label) tab.textContent = label;
      tab.setAttribute('aria-selected', i === front ? 'true' : 'false');
      tab.title = doc.file || doc.label;
    }
  }

  function bringToFront(index) {
    commitEdit();
    M.bringToFront(index);
    front = M.frontIndex();
    showResultsText(M.resultsText(front));
    refreshAll();
    keepSnapshot();
  }

  function queueRender() {
    if (renderQueued) return;
    renderQueued = true;
    requestAnimationFrame(() => {
      renderQueued = false;
      if (callable()) renderNow(); else queueRender();
    });
  }

  function renderNow() {
    if (!M) return;
    const body = $('grid-body');
    const state = M.gridState(front);
    $('grid-spacer').style.height = state.rowCount * ROW + 'px';
    $('grid').setAttribute('aria-rowcount', String(state.rowCount + 1));
    const head = document.querySelector('.grid-head');
    const captions = M.rowTexts(front, 0, 1)[0];
    if (head.children.length !== 5) {
      head.textContent = '';
      for (let c = 0; c < 5; c++) {
        const h = document.createElement('div');
        h.setAttribute('role', 'columnheader');
        h.dataset.column = String(c);
        head.appendChild(h);
      }
    }
    captions.forEach((text, c) => { if (head.children[c].textContent !== text) head.children[c].textContent = text; });
    const first = Math.max(1, Math.floor(body.scrollTop / ROW) + 1);
    const count = Math.min(state.rowCount - first + 1, Math.ceil(body.clientHeight / ROW) + 2);
    const rows = M.rowTexts(front, first, Math.max(0, count));
    const holder = $('grid-rows');
    holder.style.top = (first - 1) * ROW + 'px';
    while (holder.children.length > rows.length) holder.lastChild.remove();
    while (holder.children.length < rows.length) {
      const r = document.createElement('div');
      r.className = 'grid-row';
      r.setAttribute('role', 'row');
      for (let c = 0; c < 5; c++) {
        const cell = document.createElement('div');
        cell.className = c === 0 ? 'label' : 'cell';
        cell.setAttribute('role', c === 0 ? 'rowheader' : 'gridcell');
        r.appendChild(cell);
      }
      holder.appendChild(r);
    }
    const sel = state.selection;
    rows.forEach((cells, i) => {
      const row = first + i;
      const r = holder.children[i];
      r.dataset.row = String(row);
      r.setAttribute('aria-rowindex', String(row + 1));
      for (let c = 0; c < 5; c++) {
        const cell = r.children[c];
        if (cell.textContent !== cells[c]) cell.textContent = cells[c];
        cell.dataset.column = String(c);
        const current = row === state.currentRow && c === state.currentColumn;
        const selected = c > 0 && sel && row >= sel.firstRow && row <= sel.lastRow && c >= sel.firstColumn &&
          c <= sel.lastColumn;
        cell.classList.toggle('current', current);
        cell.classList.toggle('selected', !!selected);
        if (c > 0) cell.setAttribute('aria-selected', current || selected ? 'true' : 'false');
      }
    });
    placeEditor();
  }

  function cellElement(row, column) {
    const r = $('grid-rows').querySelector('[data-row="' + row + '"]');
    return r ? r.children[column] : null;
  }

  function scrollCurrentIntoView() {
    const state = M.gridState(front);
    const body = $('grid-body');
    const top = (state.currentRow - 1) * ROW;
    if (top < body.scrollTop) body.scrollTop = top;
    else if (top + ROW > body.scrollTop + body.clientHeight) body.scrollTop = top + ROW - body.clientHeight;
    renderNow();
  }

  // ---- the grid: moving, selecting, editing

  async function moveTo(row, column, extend) {
    const state = M.gridState(front);
    row = Math.max(1, Math.min(row, state.rowCount));
    column = Math.max(1, Math.min(column, 4));
    if (extend) {
      if (!anchor) anchor = { row: state.currentRow, column: state.currentColumn };
    } else {
      anchor = null;
      M.selectNoBlock(front);
    }
    if (row !== state.currentRow || column !== state.currentColumn)
      await send('move', '', state.currentRow, state.currentColumn, row, column);
    if (extend) selectFromAnchor(row, column);
    scrollCurrentIntoView();
  }

  function selectFromAnchor(row, column) {
    if (!anchor) return;
    if (anchor.row === row && anchor.column === column) M.selectNoBlock(front);
    else
      M.selectBlock(front, Math.min(anchor.row, row), Math.max(anchor.row, row), Math.min(anchor.column, column),
        Math.max(anchor.column, column), false, false);
    renderNow();
  }

  function startEdit(initial) {
    const state = M.gridState(front);
    editing = { row: state.currentRow, column: state.currentColumn };
    const editor = $('cell-editor');
    editor.value = initial === null ? M.cellText(front, editing.row, editing.column) : initial;
    editor.hidden = false;
    placeEditor();
    editor.focus();
    editor.setSelectionRange(editor.value.length, editor.value.length);
  }

  function placeEditor() {
    const editor = $('cell-editor');
    if (!editing) { editor.hidden = true; return; }
    const cell = cellElement(editing.row, editing.column);
    if (!cell) return;
    const grid = $('grid').getBoundingClientRect();
    const box = cell.getBoundingClientRect();
    editor.style.left = box.left - grid.left + 'px';
    editor.style.top = box.top - grid.top + 'px';
    editor.style.width = box.width + 'px';
  }

  function commitEdit() {
    if (!editing || !callable()) return;
    const { row, column } = editing;
    editing = null;
    const editor = $('cell-editor');
    editor.hidden = true;
    M.cellChanged(front, row, column, editor.value);
    keepSnapshot();
    queueRender();
  }

  function cancelEdit() {
    editing = null;
    $('cell-editor').hidden = true;
    $('grid').focus();
    queueRender();
  }

  // A typed character through the grid's rules: what it enters, if anything.
  function typedInto(soFar, key) {
    const entered = M.gridCharacter(front, key.codePointAt(0), soFar);
    return entered === null ? '' : entered;
  }

  function printable(e) { return [...e.key].length === 1; }

  const grid = $('grid');
  const editor = $('cell-editor');
  const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };

  // Whether the grid (or its cell editor) takes this key.
  function gridTakes(e) {
    const ctrl = e.ctrlKey || e.metaKey;
    if (ctrl || e.altKey) return false;
    return e.key in moves || ['Tab', 'Enter', 'PageDown', 'PageUp', 'F2', 'Delete', 'Escape'].includes(e.key) ||
      printable(e);
  }

  // Keys are taken in the order they were pressed, each once the one before
  // has finished (a move may wait on the program, or on a dialog).
  function onGridKey(e) {
    if (!gridTakes(e)) return;
    e.preventDefault();
    const key = { key: e.key, shift: e.shiftKey };
    act(() => gridKey(key));
  }
  grid.addEventListener('keydown', (e) => { if (e.target === grid) onGridKey(e); });
  editor.addEventListener('keydown', onGridKey);

  async function gridKey({ key, shift }) {
    const state = M.gridState(front);
    if (editing) {
      if (key === 'Escape') return cancelEdit();
      const leave = { Enter: [1, 0], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
      if (leave[key]) {
        commitEdit();
        grid.focus();
        return moveTo(state.currentRow + leave[key][0], state.currentColumn, false);
      }
      if (key === 'Tab') {
        commitEdit();
        grid.focus();
        const next = tabbed(state, shift);
        return moveTo(next.row, next.column, false);
      }
      if (printable({ key })) {
        // What the character replaces does not count as the cell's text.
        const start = editor.selectionStart, end = editor.selectionEnd;
        const soFar = editor.value.slice(0, start) + editor.value.slice(end);
        const entered = typedInto(soFar, key);
        if (entered) editor.setRangeText(entered, start, end, 'end');
      }
      return;
    }
    if (moves[key]) {
      const [dr, dc] = moves[key];
      return moveTo(state.currentRow + dr, state.currentColumn + dc, shift);
    }
    if (key === 'Tab') {
      const next = tabbed(state, shift);
      return moveTo(next.row, next.column, false);
    }
    if (key === 'Enter') return moveTo(state.currentRow + 1, state.currentColumn, false);
    if (key === 'PageDown' || key === 'PageUp') {
      const page = Math.max(1, Math.floor($('grid-body').clientHeight / ROW) - 1);
      return moveTo(state.currentRow + (key === 'PageDown' ? page : -page), state.currentColumn, shift);
    }
    if (key === 'F2') return startEdit(null);
    if (key === 'Delete') return send('deleteKey');
    if (printable({ key })) {
      const entered = typedInto('', key);
      if (entered) startEdit(entered);
    }
  }

  function tabbed(state, back) {
    let { currentRow: row, currentColumn: column } = state;
    column += back ? -1 : 1;
    if (column > 4) { column = 1; row++; }
    if (column < 1) { column = 4; row--; }
    return { row: Math.max(1, row), column };
  }

  editor.addEventListener('blur', () => { if (editing && callable()) commitEdit(); });

  function cellAt(target) {
    const cell = target.closest('.grid-row > div');
    if (!cell) return null;
    return { row: Number(cell.parentElement.dataset.row), column: Number(cell.dataset.column) };
  }

  $('grid-rows').addEventListener('mousedown', (e) => {
    const at = cellAt(e.target);
    if (!at) return;
    lastPointer = { x: e.clientX, y: e.clientY };
    if (e.button !== 2) e.preventDefault();
    grid.focus({ preventScroll: true });
    const press = { button: e.button, shift: e.shiftKey };
    if (press.button === 0 && !press.shift && at.column > 0) dragging = true;
    act(() => mouseDown(at, press));
  });
  async function mouseDown(at, e) {
    commitEdit();
    const state = M.gridState(front);
    if (e.button === 2) {
      // The right button keeps a selected block, for the pop-up menu to act on.
      const sel = state.selection;
      if (sel && at.row >= sel.firstRow && at.row <= sel.lastRow && at.column >= sel.firstColumn &&
        at.column <= sel.lastColumn) return;
    }
    if (at.column === 0) {
      // The row label selects the whole row (and with Shift, the rows between).
      const from = e.shiftKey && anchor ? anchor.row : at.row;
      anchor = { row: from, column: 1 };
      await moveTo(at.row, 1, false);
      M.selectBlock(front, Math.min(from, at.row), Math.max(from, at.row), 1, 4, true, false);
      anchor = { row: from, column: 1 };
      renderNow();
      return;
    }
    await moveTo(at.row, at.column, e.shift && e.button === 0);
    if (e.button === 0 && !e.shift) anchor = { row: at.row, column: at.column };
  }
  document.addEventListener('mousemove', (e) => {
    if (!dragging || !callable() || running || pendingEvents) return;
    const at = cellAt(document.elementFromPoint(e.clientX, e.clientY) || document.body);
    if (at && at.column > 0) selectFromAnchor(at.row, at.column);
  });
  document.addEventListener('mouseup', () => { dragging = false; });
  $('grid-rows').addEventListener('dblclick', (e) => { if (cellAt(e.target)) act(() => startEdit(null)); });
  document.querySelector('.grid-head').addEventListener('mousedown', (e) => {
    const head = e.target.closest('[role=columnheader]');
    if (!head) return;
    e.preventDefault();
    grid.focus({ preventScroll: true });
    const column = Number(head.dataset.column);
    if (column < 1) return;
    act(async () => {
      await moveTo(M.gridState(front).currentRow, column, false);
      M.selectBlock(front, 1, M.gridState(front).rowCount, column, column, false, true);
      renderNow();
    });
  });
  grid.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    lastPointer = { x: e.clientX, y: e.clientY };
    act(() => send('rightButton'));
  });
  grid.addEventListener('focusin', () => { if (callable()) M.gridFocus(front, true); });
  grid.addEventListener('focusout', (e) => {
    if (callable() && !grid.contains(e.relatedTarget)) M.gridFocus(front, false);
  });
  $('grid-body').addEventListener('scroll', () => {
    queueRender();
    if (callable()) M.setTopRow(front, Math.floor($('grid-body').scrollTop / ROW) + 1);
  });
  window.addEventListener('resize', queueRender);

  document.addEventListener('copy', (e) => {
    if (!callable() || editing || !grid.contains(document.activeElement) || running) return;
    e.preventDefault();
    e.clipboardData.setData('text/plain', M.gridCopy(front, false));
  });
  document.addEventListener('cut', (e) => {
    if (!callable() || editing || !grid.contains(document.activeElement) || running) return;
    e.preventDefault();
    e.clipboardData.setData('text/plain', M.gridCopy(front, true));
    afterEvent();
  });
  document.addEventListener('paste', (e) => {
    if (editing || !grid.contains(document.activeElement)) return;
    e.preventDefault();
    const text = e.clipboardData.getData('text/plain');
    act(() => send('paste', text));
  });

  // ---- the pop-up menu

  const popup = $('popup-menu');
  function closePopup() { popup.hidden = true; }
  popup.addEventListener('click', async (e) => {
    const item = e.target.closest('button');
    if (!item) return;
    closePopup();
    grid.focus({ preventScroll: true });
    act(async () => {
      if (item.dataset.command === 'subDropPaste' && navigator.clipboard && navigator.clipboard.readText) {
        // The system's clipboard where the browser lets the page read it.
        try { return await send('paste', await navigator.clipboard.readText()); } catch (_) { /* the page's own */ }
      }
      return send('command', item.dataset.command);
    });
  });
  document.addEventListener('mousedown', (e) => { if (!popup.hidden && !popup.contains(e.target)) closePopup(); });
  popup.addEventListener('keydown', (e) => { if (e.key === 'Escape') { closePopup(); grid.focus(); } });

  // ---- the name box

  const nameBox = $('analysis-name');
  nameBox.addEventListener('keydown', (e) => {
    if (!callable()) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      M.nameCharacter(front, 13);
      return;
    }
    if (printable(e) && !e.ctrlKey && !e.metaKey && !e.altKey && !M.nameCharacter(front, e.key.codePointAt(0)))
      e.preventDefault();
  });
  nameBox.addEventListener('input', () => {
    if (!callable()) return;
    M.nameChanged(front, nameBox.value);
    drawTabs();
    keepSnapshot();
  });
  nameBox.addEventListener('blur', () => {
    // A dialog of the program's own takes the focus; that is no leaving.
    if (!M || running || dialog.open) return;
    act(() => send('nameFocusLost'));
  });

  // ---- commands

  // A toolbar takes no focus: the grid or the name box keeps it, as on the
  // desktop, and the name box's checks on leaving are not set off.
  document.querySelectorAll('.toolbar button, #add-analysis').forEach((button) =>
    button.addEventListener('mousedown', (e) => e.preventDefault()));
  document.querySelectorAll('.toolbar [data-command]').forEach((button) => {
    button.addEventListener('click', () => act(() => send('command', button.dataset.command)));
  });
  $('open-button').addEventListener('click', () => $('open-file').click());
  $('open-file').addEventListener('change', () => {
    const files = [...$('open-file').files];
    $('open-file').value = '';
    act(() => openFiles(files));
  });

  // The first file into the analysis in front, as Open does; any others
  // each into an analysis of its own beside it.
  async function openFiles(files) {
    for (let i = 0; i < files.length; i++) {
      const start = performance.now();
      const name = files[i].name.replace(/[\/\\]/g, '_') || 'file';
      M.FS.writeFile('/' + name, new Uint8Array(await files[i].arrayBuffer()));
      if (i > 0) { M.addAnalysis(); front = M.frontIndex(); refreshAll(); }
      await send('open', name);
      performance.measure('titrex open file', { start });
    }
  }

  document.addEventListener('dragover', (e) => {
    if (!e.dataTransfer || ![...e.dataTransfer.types].includes('Files')) return;
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (e) => { if (!e.relatedTarget) document.body.classList.remove('dragging'); });
  document.addEventListener('drop', (e) => {
    document.body.classList.remove('dragging');
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    const files = [...e.dataTransfer.files];
    act(() => openFiles(files));
  });

  $('add-analysis').addEventListener('click', () => act(() => {
    commitEdit();
    M.addAnalysis();
    front = M.frontIndex();
    refreshAll();
    nameBox.focus();
    keepSnapshot();
  }));

  document.addEventListener('keydown', (e) => {
    if (dialog.open) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const shortcuts = { n: 'subFileNew', s: 'subFileSave', p: 'subFilePrint', a: 'subAnalyze' };
    if (e.key === 'F1') { e.preventDefault(); showHelpPage('index.html'); return; }
    if (!ctrl || e.altKey || e.shiftKey) return;
    const key = e.key.toLowerCase();
    if (key === 'a' && (e.target === nameBox || e.target === editor)) return; // select all in a text box
    if (key === 'o') { e.preventDefault(); $('open-file').click(); return; }
    if (shortcuts[key]) { e.preventDefault(); act(() => send('command', shortcuts[key])); }
  });

  // ---- chart

  $('chart-button').addEventListener('click', () => act(() => {
    commitEdit();
    $('side').hidden = false;
    $('chart-pane').hidden = false;
    drawChart();
    $('chart-pane').scrollIntoView({ block: 'nearest' });
  }));
  $('chart-every').addEventListener('change', () => act(drawChart));

  function panelElement(lines) {
    const panel = document.createElement('div');
    panel.className = 'chart-panel';
    lines.forEach((line) => {
      const p = document.createElement('div');
      p.className = line.heading ? 'heading' : line.reading ? 'reading' : 'figure';
      p.textContent = line.text;
      panel.appendChild(p);
    });
    return panel;
  }

  function drawChart() {
    const start = performance.now();
    const every = $('chart-every').checked;
    const view = M.chartView(every, CHART_WIDTH, CHART_HEIGHT);
    const picture = $('chart-picture');
    shownChart = view.svg;
    if (view.svg) picture.innerHTML = view.svg;
    else picture.textContent = M.chartPlaceholder();
    const panel = $('chart-panel');
    panel.textContent = '';
    panelElement(view.panel).childNodes.forEach((n) => panel.appendChild(n.cloneNode(true)));
    $('chart-png').disabled = $('chart-svg').disabled = !view.svg;
    performance.measure('titrex chart', { start });
  }

  // The chart as drawn, for its downloads.
  let shownChart = '';
  function shownSvg() { return shownChart; }

  $('chart-svg').addEventListener('click', () => {
    const every = $('chart-every').checked;
    const svg = shownSvg();
    if (svg) saveBytes('<?xml version="1.0" encoding="UTF-8"?>\n' + svg, M.chartFileName(every) + '.svg', 'image/svg+xml');
  });
  $('chart-png').addEventListener('click', () => {
    const every = $('chart-every').checked;
    const svg = shownSvg();
    if (!svg) return;
    const image = new Image();
    const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    image.onload = () => {
      const scale = 2;
      const canvas = document.createElement('canvas');
      canvas.width = CHART_WIDTH * scale;
      canvas.height = CHART_HEIGHT * scale;
      const context = canvas.getContext('2d');
      context.scale(scale, scale);
      context.drawImage(image, 0, 0);
      URL.revokeObjectURL(url);
      canvas.toBlob((blob) => saveBytes(blob, M.chartFileName(every) + '.png', 'image/png'), 'image/png');
    };
    image.src = url;
  });

  // ---- comparison

  $('compare-button').addEventListener('click', () => act(() => {
    commitEdit();
    $('side').hidden = false;
    $('comparison-pane').hidden = false;
    drawComparison();
    $('comparison-pane').scrollIntoView({ block: 'start' });
  }));

  const comparisonCaptions = ['Filename', 'Analysis Name', 'Log Prop.', 'S.E. of Log Prop.',
    "Difference in Log Prop.'s", "Ratio of Prop.'s", "95% C.I. for Ratio of Prop.'s",
    "Ratio of Prop.'s=1 1-tailed", "Ratio of Prop.'s=1 2-tailed"];

  // The table is drawn anew only when its rows change in number, so that a
  // click on a row is never lost to a redraw between press and release.
  function drawComparison() {
    const rows = M.comparisonRows(comparisonRow);
    if (comparisonRow > rows.length) comparisonRow = Math.max(1, rows.length);
    const table = $('comparison-table');
    if (!table.tHead) {
      const head = table.createTHead().insertRow();
      comparisonCaptions.forEach((c) => { const th = document.createElement('th'); th.textContent = c; head.appendChild(th); });
      table.createTBody();
    }
    const body = table.tBodies[0];
    while (body.rows.length > rows.length) body.deleteRow(-1);
    while (body.rows.length < rows.length) {
      const tr = body.insertRow();
      const index = body.rows.length;
      for (let c = 0; c < comparisonCaptions.length; c++) tr.insertCell();
      tr.addEventListener('click', () => act(() => { comparisonRow = index; drawComparison(); }));
    }
    M.comparisonRows(comparisonRow).forEach((cells, i) => {
      const tr = body.rows[i];
      tr.className = i + 1 === comparisonRow ? 'current' : '';
      cells.forEach((c, k) => { if (tr.cells[k].textContent !== c) tr.cells[k].textContent = c; });
    });
    $('comparison-report').textContent = rows.length ? M.comparisonReport(comparisonRow) : M.comparisonPlaceholder();
    $('comparison-save').disabled = $('comparison-copy').disabled = rows.length === 0;
  }
  $('comparison-save').addEventListener('click', () =>
    saveBytes(M.comparisonFile(comparisonRow), 'comparison.txc', 'text/plain'));
  $('comparison-copy').addEventListener('click', () => TitrexPage.setClipboard(M.comparisonClipboard(comparisonRow)));

  document.querySelectorAll('[data-close]').forEach((b) => b.addEventListener('click', () => {
    $(b.dataset.close).hidden = true;
    $('side').hidden = $('chart-pane').hidden && $('comparison-pane').hidden;
  }));

  // ---- help: the user guide's pages, bundled

  function showHelpPage(name) {
    const page = document.getElementById('help-page-' + name);
    if (!page) return;
    $('help-page').innerHTML = page.innerHTML;
    $('help').hidden = false;
    $('help-page').scrollTop = 0;
    $('help-close').focus();
  }
  $('help-button').addEventListener('click', () => showHelpPage('index.html'));
  $('help-contents').addEventListener('click', () => showHelpPage('index.html'));
  $('help-close').addEventListener('click', () => { $('help').hidden = true; });
  $('help').addEventListener('keydown', (e) => { if (e.key === 'Escape') $('help').hidden = true; });
  $('help-page').addEventListener('click', (e) => {
    const link = e.target.closest('a[href]');
    if (!link) return;
    const href = link.getAttribute('href');
    if (/^[\w.-]+\.html(#.*)?$/.test(href)) { e.preventDefault(); showHelpPage(href.split('#')[0]); }
    else if (!href.startsWith('#')) e.preventDefault(); // nothing leaves the page
  });

  // ---- what the browser keeps

  function keepSnapshot() {
    clearTimeout(snapshotTimer);
    snapshotTimer = setTimeout(storeSnapshot, 300);
  }
  function storeSnapshot() {
    if (!M) return;
    if (!callable()) { keepSnapshot(); return; }
    try {
      localStorage.setItem(STORAGE_KEY, M.snapshot());
    } catch (_) {
      // Past the browser's quota: an older snapshot must not stand for this work.
      try { localStorage.removeItem(STORAGE_KEY); } catch (__) { /* storage refused */ }
    }
  }
  window.addEventListener('pagehide', storeSnapshot);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') storeSnapshot(); });

  // ---- start

  createTitrexModule().then(async (module) => {
    M = module;
    M.addAnalysis();
    front = M.frontIndex();
    refreshAll();
    document.body.classList.remove('loading');
    document.body.dataset.ready = 'true';
    performance.mark('titrex-ready');
    let kept = null;
    try { kept = localStorage.getItem(STORAGE_KEY); } catch (_) { kept = null; }
    if (kept) await send('offerRestore', kept);
    front = M.frontIndex();
    refreshAll();
    nameBox.focus();
  });
})();
