// BEGIN tuning classic
// The tuning tab's page-side copy of the tuning and every handler its markup calls. This script runs
// while the document is parsed, before the module has published window.JuceAPI, so each handler that
// reaches the plug-in tests the bridge first.
(() => {
  const NOTE_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
  const DEFAULT_SCALE_NAME = '12-TET Standard';
  const VIEWS = ['circle', 'polar', 'matrix', 'truekeys', 'rotation'];
  const INTERVAL_NAMES = [[100, '(m2)'], [200, '(M2)'], [300, '(m3)'], [400, '(M3)'], [500, '(P4)'],
    [600, '(TT)'], [700, '(P5)'], [800, '(m6)'], [900, '(M6)'], [1000, '(m7)'], [1100, '(M7)'],
    [1200, '(P8)']];
  const SVG_NS = 'http://www.w3.org/2000/svg';
  const RESTING_SPOKE = '#6B8E4E';

  // The degrees exclude the period, which is kept apart: every equal-step reference and wrap uses it.
  const tuning = {
    degrees: Array.from({ length: 12 }, (_, i) => i * 100),
    period: 1200,
    tonic: 0,
    mode: 0,
    view: 'circle',
    heldNotes: [],
    heldFrequencies: [],
  };
  // Degree index -> { count, velocity }: how many sounding notes each degree has, and the loudest.
  const soundingDegrees = new Map();
  // MIDI note -> { degrees, listed }: the degrees the note was counted under, one per note-on not yet
  // ended (a note can be struck twice before its note-off), so a note-off after a tonic change ends
  // the degree it started on. `listed` says whether a held-notes push has shown the note since its
  // latest note-on; only such a note may be forgotten when a later push no longer lists it.
  const countedNotes = new Map();
  let spokes = [];
  let libraryEntries = [];
  let libraryRequest = null;
  let renderedLibrary = [];
  let libraryFilter = 'all';

  const byId = (id) => document.getElementById(id);
  const callNative = (name, ...args) => window.JuceAPI.getNativeFunction(name)(...args);
  const periodCents = () => (tuning.period > 0 ? tuning.period : 1200);
  const degreeCount = () => tuning.degrees.length;
  const isTonic = (t) => Number.isInteger(t) && t >= 0 && t <= 11;

  function bridgeReady(area) {
    if (window.JuceAPI) return true;
    console.error(`[${area}] JUCE not ready`);
    return false;
  }

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function svgElement(tag, attributes) {
    const node = document.createElementNS(SVG_NS, tag);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    return node;
  }

  function getDegreeLabel(i) {
    return degreeCount() === 12 ? NOTE_NAMES[(i + tuning.tonic) % 12] : String(i);
  }

  function showScaleName(name) {
    byId('scale-name').textContent = name;
  }

  function showTonicName() {
    byId('tonic-name').textContent = NOTE_NAMES[tuning.tonic];
  }

  // ---- The degree list and the interval list ----

  async function loadIntervalsFromBackend() {
    let result;
    try {
      result = await callNative('getTuningIntervals');
    } catch (error) {
      console.warn('[Tuning] Failed to load intervals:', error);
      return;
    }
    if (!Array.isArray(result) || result.length < 2) return;
    const values = result.map((v) => (Number.isFinite(Number(v)) ? Number(v) : 0));
    tuning.period = values.pop();
    tuning.degrees = values;
    await updateIntervalListUI();
    updateVisualization();
  }

  async function fetchTonic() {
    try {
      const t = await callNative('getTonicNote');
      if (isTonic(t)) tuning.tonic = t;
    } catch (error) {
      console.warn('[Tuning] Could not fetch tonic, using cached value');
    }
  }

  function buildDegreeRow(i, cents, n) {
    const p = periodCents();
    const row = element('div', 'interval-row');
    const input = element('input', 'interval-input');
    input.type = 'text';
    input.id = `interval-input-${i}`;
    input.placeholder = String(Math.round((i * p) / n));
    if (i === 0) {
      input.value = '0';
      input.disabled = true;
    } else {
      input.value = cents.toFixed(1);
      input.addEventListener('change', () => window.handleIntervalChange(i, input.value));
      input.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        input.blur();
      });
    }
    const deviation = element('span', 'interval-dev');
    deviation.id = `interval-dev-${i}`;
    const d = cents - (i * p) / n;
    if (tuning.mode !== 0 || Math.abs(d) >= 0.5) {
      deviation.textContent = (d >= 0 ? '+' : '') + d.toFixed(1);
      deviation.classList.add(Math.abs(d) < 1 ? 'pure' : d > 0 ? 'sharp' : 'flat');
      deviation.title = 'Deviation from equal temperament';
    }
    row.append(element('span', 'interval-label', getDegreeLabel(i)), input, deviation);
    return row;
  }

  // The rows are built only after the tonic read and swapped in at once, so renders that overlap
  // (a relay report, an arrow click, a refresh) each replace the rows instead of adding to them.
  async function updateIntervalListUI() {
    await fetchTonic();
    const n = degreeCount();
    byId('interval-header').textContent = `Intervals (${n} notes)`;
    byId('tonic-selector').title = n === 12
      ? 'Change tonic note (transposes instrument)'
      : 'Transpose by semitones (shifts scale anchor point)';
    showTonicName();
    const rows = tuning.degrees.map((cents, i) => buildDegreeRow(i, cents, n));
    byId('interval-rows').replaceChildren(...rows);
  }

  function handleIntervalChange(index, text) {
    const v = parseFloat(text);
    if (!Number.isInteger(index) || index < 0 || index >= degreeCount()) return;
    // The plug-in splits index x 10000 + cents by integer division, so the cents must stay below 10000.
    if (!(v >= 0 && v <= periodCents() && Math.round(v) <= 9999)) return;
    if (!bridgeReady('Tuning')) return;
    tuning.degrees[index] = v;
    if (tuning.mode !== 1) {
      tuning.mode = 1;
      showScaleName('Custom');
    }
    updateVisualization();
    callNative('setSingleIntervalEncoded', index * 10000 + Math.round(v))
      .catch((error) => console.error('[Tuning] Failed to set interval:', error));
  }

  // ---- Tonic ----

  async function stepTonic(steps) {
    if (!bridgeReady('Tuning')) return;
    tuning.tonic = (tuning.tonic + steps) % 12;
    try {
      await callNative('setTonicNote', tuning.tonic);
    } catch (error) {
      console.error('[Tuning] Failed to set tonic:', error);
    }
    showTonicName();
    updateVisualization();
    await updateIntervalListUI();
  }

  function syncTonicFromProcessor(t) {
    if (!isTonic(t) || t === tuning.tonic) return;
    tuning.tonic = t;
    showTonicName();
    updateVisualization();
  }

  // ---- Octave stretch and files ----

  function showStretch(value) {
    byId('octaveStretchValue').textContent = Number(value).toFixed(2);
  }

  function handleOctaveStretchChange(text) {
    showStretch(text);
    if (!bridgeReady('Tuning')) return;
    callNative('setOctaveStretch', Number(text))
      .catch((error) => console.error('[Tuning] Set octave stretch failed:', error));
  }

  async function handleLoadSCL() {
    if (!bridgeReady('Tuning')) return;
    try {
      const name = await callNative('loadScalaFile');
      if (typeof name !== 'string' || name === '') return;
      showScaleName(name);
      await loadIntervalsFromBackend();
      window.JuceAPI.getComboBoxState('tuningMode').setChoiceIndex(1);
      await updateIntervalListUI();
      updateVisualization();
    } catch (error) {
      console.error('[Tuning] Load SCL failed:', error);
    }
  }

  function fileAction(nativeName, failure) {
    return async () => {
      if (!bridgeReady('Tuning')) return;
      try {
        console.log(`[Tuning] ${nativeName}:`, await callNative(nativeName));
      } catch (error) {
        console.error(failure, error);
      }
    };
  }

  async function refreshTuningState() {
    await loadIntervalsFromBackend();
    let name = '';
    try {
      name = await callNative('getTuningName');
    } catch (error) {
      console.warn('[Tuning] Could not fetch the scale name:', error);
    }
    showScaleName(typeof name === 'string' && name !== '' ? name : DEFAULT_SCALE_NAME);
    await updateIntervalListUI();
    updateVisualization();
  }

  async function initializeTuning() {
    await loadIntervalsFromBackend();
    let name = '';
    try {
      name = await callNative('getTuningName');
    } catch (error) {
      console.warn('[Tuning] Could not fetch the scale name:', error);
    }
    showScaleName(typeof name === 'string' && name !== '' ? name : DEFAULT_SCALE_NAME);
    try {
      const t = await callNative('getTonicNote');
      tuning.tonic = isTonic(t) ? t : 0;
      const stretch = await callNative('getOctaveStretch');
      if (Number.isFinite(stretch)) {
        byId('octaveStretch').value = String(stretch);
        showStretch(stretch);
      }
    } catch (error) {
      console.warn('[Tuning] Start-up read failed:', error);
    }
    showTonicName();
    await updateIntervalListUI();
    updateVisualization();
  }

  function setTuningMode(index) {
    if (!Number.isInteger(index) || index < 0 || index > 2) return false;
    tuning.mode = index;
    return true;
  }

  // ---- Views ----

  function setVizMode(view) {
    if (!VIEWS.includes(view)) return;
    tuning.view = view;
    for (const name of VIEWS) {
      byId(`viz-btn-${name}`).classList.toggle('active', name === view);
      byId(`viz-${name}`).classList.toggle('active', name === view);
    }
    updateVisualization();
  }

  function updateVisualization() {
    const draw = {
      circle: updatePitchCircle,
      polar: drawPolarWheel,
      matrix: drawIntervalMatrix,
      truekeys: updateTrueKeysDisplay,
      rotation: drawModalRotationMatrix,
    };
    draw[tuning.view]();
  }

  // The circle's angle stays on 1200 cents whatever the period: degrees beyond an octave wrap past
  // 12 o'clock, which shows how far a non-octave scale drifts from the octave.
  function circlePoint(cents, radius) {
    const angle = (2 * Math.PI * cents) / 1200 - Math.PI / 2;
    return [94 + radius * Math.cos(angle), 94 + radius * Math.sin(angle)];
  }

  function restSpoke(spoke, n) {
    spoke.setAttribute('stroke', RESTING_SPOKE);
    spoke.setAttribute('stroke-width', n > 19 ? '1' : '2');
  }

  function updatePitchCircle() {
    const n = degreeCount();
    const parts = [
      svgElement('circle', { cx: 94, cy: 94, r: 88, fill: 'none', stroke: '#8B7355', 'stroke-width': 1.5 }),
      svgElement('circle', { cx: 94, cy: 94, r: 73, fill: 'rgba(235,217,199,0.4)', stroke: '#8B7355', 'stroke-width': 0.5 }),
      svgElement('circle', { cx: 94, cy: 94, r: 4, fill: '#3C2F2F' }),
    ];
    spokes = tuning.degrees.map((cents) => {
      const [x1, y1] = circlePoint(cents, 13);
      const [x2, y2] = circlePoint(cents, 73);
      const spoke = svgElement('line', { x1, y1, x2, y2, class: 'interval-line', 'stroke-linecap': 'round' });
      restSpoke(spoke, n);
      return spoke;
    });
    parts.push(...spokes);
    tuning.degrees.forEach((cents, i) => {
      if (n > 24 && i % 2 !== 0) return;
      const [x, y] = circlePoint(cents, 80);
      const label = svgElement('text', {
        x, y: y + 2, 'text-anchor': 'middle', 'font-size': n > 12 ? 6 : 9, fill: '#3C2F2F', class: 'circle-label',
      });
      label.textContent = getDegreeLabel(i);
      parts.push(label);
    });
    byId('pitch-circle').replaceChildren(...parts);
  }

  function drawPolarWheel() {
    const canvas = byId('polar-canvas');
    const ctx = canvas.getContext('2d');
    const cx = canvas.width / 2;
    const cy = canvas.height / 2;
    const radius = Math.min(canvas.width, canvas.height) / 2 - 15;
    const n = degreeCount();
    const disc = (r, fill, stroke, width) => {
      ctx.beginPath();
      ctx.arc(cx, cy, r, 0, 2 * Math.PI);
      if (fill) { ctx.fillStyle = fill; ctx.fill(); }
      if (stroke) { ctx.strokeStyle = stroke; ctx.lineWidth = width; ctx.stroke(); }
    };
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    disc(radius, 'rgba(235,217,199,0.4)');
    for (let c = 200; c <= 1200; c += 200) disc((c / 1200) * radius, null, 'rgba(139,115,85,0.25)', 0.5);
    disc(radius, null, '#8B7355', 1.5);
    disc(3, '#3C2F2F');
    ctx.font = n <= 12 ? "10px Garamond, 'Times New Roman', serif" : "8px Garamond, 'Times New Roman', serif";
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    tuning.degrees.forEach((cents, i) => {
      const angle = (2 * Math.PI * i) / n - Math.PI / 2;
      const r = (cents / 1200) * radius;
      const at = (distance) => [cx + distance * Math.cos(angle), cy + distance * Math.sin(angle)];
      const [x, y] = at(r);
      const sounding = soundingDegrees.has(i);
      ctx.beginPath();
      ctx.arc(x, y, sounding ? 8 : 6, 0, 2 * Math.PI);
      ctx.fillStyle = sounding ? '#FFD700' : '#6B8E4E';
      ctx.fill();
      ctx.strokeStyle = sounding ? '#B8860B' : '#3C2F2F';
      ctx.lineWidth = sounding ? 2 : 1;
      ctx.stroke();
      const [lx, ly] = at(r + 14);
      ctx.fillStyle = '#3C2F2F';
      ctx.fillText(getDegreeLabel(i), lx, ly);
    });
  }

  function matrixClass(x) {
    if (x === 0) return 'pure';
    if (Math.abs(x - 700) <= 20 || Math.abs(x - 500) <= 20) return 'medium';
    return Math.abs(x - 400) <= 20 ? 'small' : '';
  }

  function tableRow(cells) {
    const row = element('tr');
    row.append(...cells);
    return row;
  }

  function drawIntervalMatrix() {
    const c = tuning.degrees;
    const header = tableRow([element('th'), ...c.map((_, i) => element('th', '', getDegreeLabel(i)))]);
    const rows = c.map((from, i) => tableRow([element('th', '', getDegreeLabel(i)), ...c.map((to) => {
      const x = to - from < 0 ? to - from + periodCents() : to - from;
      const cell = element('td', `matrix-cell ${matrixClass(x)}`.trim(), String(Math.round(x)));
      cell.title = `${x.toFixed(1)}¢`;
      return cell;
    })]));
    const table = element('table', 'interval-matrix');
    table.append(header, ...rows);
    byId('viz-matrix').replaceChildren(table);
  }

  function rotationCellClass(step) {
    if (step < 100) return 'step-small';
    return step < 250 ? 'step-medium' : 'step-large';
  }

  function drawModalRotationMatrix() {
    const c = tuning.degrees;
    const n = c.length;
    const pitch = (d, s) => c[d] + (d < s ? periodCents() : 0);
    const header = tableRow([element('th', '', 'Mode'), ...c.map((_, k) => element('th', '', String(k + 1)))]);
    const rows = c.map((_, s) => {
      const cells = [element('td', 'mode-label', getDegreeLabel(s))];
      for (let k = 0; k < n; k++) {
        if (k === 0) {
          const first = element('td', 'rotation-cell', '-');
          first.title = '0.0¢';
          cells.push(first);
          continue;
        }
        const d = (s + k) % n;
        const step = pitch(d, s) - pitch((s + k - 1) % n, s);
        const cell = element('td', `rotation-cell ${rotationCellClass(step)}`, String(Math.round(step)));
        cell.title = `${step.toFixed(1)}¢`;
        cells.push(cell);
      }
      return tableRow(cells);
    });
    const table = element('table', 'rotation-matrix');
    table.append(header, ...rows);
    byId('viz-rotation').replaceChildren(table);
  }

  function noteName(m) {
    return NOTE_NAMES[((m % 12) + 12) % 12] + Math.floor(m / 12 - 1);
  }

  function intervalName(cents) {
    const match = INTERVAL_NAMES.find(([reference]) => Math.abs(cents - reference) < 15);
    return match ? ` ${match[1]}` : '';
  }

  function trueKeysRow(left, cents, className) {
    const row = element('div', className);
    row.append(element('span', 'truekeys-names', left), element('span', 'truekeys-cents', `${cents.toFixed(1)}¢`));
    return row;
  }

  function updateTrueKeysDisplay() {
    const pairs = tuning.heldNotes.map((note, i) => [Number(note), Number(tuning.heldFrequencies[i])])
      .sort((a, b) => a[0] - b[0]);
    const view = byId('viz-truekeys');
    if (pairs.length < 2) {
      view.replaceChildren(element('div', 'truekeys-hint', 'Hold 2+ notes to see intervals'));
      return;
    }
    const rows = [];
    for (let i = 1; i < pairs.length; i++) {
      const [lower, lowerHz] = pairs[i - 1];
      const [upper, upperHz] = pairs[i];
      const cents = 1200 * Math.log2(upperHz / lowerHz);
      rows.push(trueKeysRow(`${noteName(lower)} → ${noteName(upper)}${intervalName(cents)}`, cents, 'truekeys-row'));
    }
    if (pairs.length > 2) {
      const frequencies = pairs.map(([, hz]) => hz);
      const span = 1200 * Math.log2(Math.max(...frequencies) / Math.min(...frequencies));
      rows.push(trueKeysRow('Total span', span, 'truekeys-row truekeys-total'));
    }
    const list = element('div', 'truekeys-list');
    list.append(...rows);
    view.replaceChildren(list);
  }

  // ---- Note display ----

  function midiNoteToScaleIndex(m) {
    const n = degreeCount();
    if (n === 12) return ((m % 12) - tuning.tonic + 12) % 12;
    return (((m - (60 + tuning.tonic)) % n) + n) % n;
  }

  function velocityToColor(v) {
    const red = Math.round(120 + 100 * v);
    const other = Math.round(40 - 40 * v);
    return `rgb(${red}, ${other}, ${other})`;
  }

  function updateIntervalLineVisual(i) {
    if (i < 0 || i >= spokes.length) return;
    const entry = soundingDegrees.get(i);
    if (!entry) {
      restSpoke(spokes[i], spokes.length);
      return;
    }
    spokes[i].setAttribute('stroke', velocityToColor(entry.velocity));
    spokes[i].setAttribute('stroke-width', '4');
  }

  function releaseDegree(i) {
    const entry = soundingDegrees.get(i);
    if (entry && --entry.count <= 0) soundingDegrees.delete(i);
    updateIntervalLineVisual(i);
  }

  function setNoteInactive(m) {
    const record = countedNotes.get(m);
    if (!record) return;
    releaseDegree(record.degrees.pop());
    if (record.degrees.length === 0) countedNotes.delete(m);
  }

  function setNoteActive(m, v) {
    if (!(v > 0)) {
      setNoteInactive(m);
      return;
    }
    const i = midiNoteToScaleIndex(m);
    const entry = soundingDegrees.get(i);
    if (entry) {
      entry.count += 1;
      entry.velocity = Math.max(entry.velocity, v);
    } else {
      soundingDegrees.set(i, { count: 1, velocity: v });
    }
    const record = countedNotes.get(m) || { degrees: [], listed: false };
    record.degrees.push(i);
    record.listed = false;
    countedNotes.set(m, record);
    updateIntervalLineVisual(i);
  }

  // A note-off can be lost (a full event queue drops it): a note the held-notes push has listed and
  // then no longer lists has ended, so its remaining degrees stop counting.
  function forgetEndedNotes(notes) {
    const held = new Set(notes.map(Number));
    for (const [m, record] of countedNotes) {
      if (held.has(m)) {
        record.listed = true;
      } else if (record.listed) {
        countedNotes.delete(m);
        record.degrees.forEach(releaseDegree);
      }
    }
  }

  function updateHeldNotes(notes, frequencies) {
    tuning.heldNotes = Array.isArray(notes) ? notes : [];
    tuning.heldFrequencies = Array.isArray(frequencies) ? frequencies : [];
    forgetEndedNotes(tuning.heldNotes);
    if (tuning.view === 'truekeys') updateTrueKeysDisplay();
  }

  // ---- Tuning library ----

  function toggleSection(id) {
    return byId(id).closest('.collapsible').classList.toggle('open');
  }

  function fetchLibrary() {
    if (!libraryRequest) {
      libraryRequest = callNative('getEmbeddedTuningList')
        .then((text) => {
          const list = JSON.parse(text);
          libraryEntries = Array.isArray(list) ? list.filter((entry) => entry && typeof entry === 'object') : [];
          renderLibraryList();
        })
        .catch((error) => console.error('[Library] Failed to load tunings:', error))
        .finally(() => { libraryRequest = null; });
    }
    return libraryRequest;
  }

  function toggleLibrary() {
    const open = toggleSection('library-header');
    if (!open || libraryEntries.length > 0) return;
    if (bridgeReady('Library')) fetchLibrary();
  }

  function libraryInfo(entry) {
    const period = Number(entry.period);
    const periodText = period !== 1200 ? ` (${period.toFixed(0)}¢ period)` : '';
    return `${entry.category} • ${entry.noteCount} notes${periodText}`;
  }

  function renderLibraryList() {
    renderedLibrary = libraryEntries
      .filter((entry) => libraryFilter === 'all' || entry.category === libraryFilter)
      .map((entry) => {
        const block = element('div', 'library-entry');
        block.dataset.tuningId = String(entry.id);
        block.append(
          element('div', 'library-entry-name', String(entry.name)),
          element('div', 'library-entry-info', libraryInfo(entry)),
          element('div', 'library-entry-description', String(entry.description)),
        );
        block.addEventListener('click', () => window.handleLoadEmbeddedTuning(entry.id));
        return { entry, block };
      });
    byId('library-list').replaceChildren(...renderedLibrary.map(({ block }) => block));
  }

  function handleLibraryFilter(category) {
    libraryFilter = String(category);
    renderLibraryList();
  }

  async function handleLoadEmbeddedTuning(id) {
    if (!bridgeReady('Library')) return;
    try {
      if (await callNative('loadEmbeddedTuning', id) !== true) {
        console.error('[Library] Failed to load tuning:', id);
        return;
      }
      for (const { entry, block } of renderedLibrary) block.classList.toggle('selected', entry.id === id);
      const loaded = libraryEntries.find((entry) => entry.id === id);
      if (loaded) showScaleName(String(loaded.name));
      await refreshTuningState();
    } catch (error) {
      console.error('[Library] Load failed:', error);
    }
  }

  // ---- Scale generator ----

  const GENERATOR_FIELDS = {
    edo: [['divisions', 'Divisions', 19, 'int', 5, 53, 1], ['period', 'Period (¢)', 1200, 'number', 100, 2400, 1]],
    harmonic: [['start', 'Start Harmonic', 8, 'int', 1, 32, 1], ['end', 'End Harmonic', 16, 'int', 2, 64, 1]],
    rank2: [['generator', 'Generator (¢)', 696.6, 'number', 1, 1199, 0.1],
      ['period', 'Period (¢)', 1200, 'number', 100, 2400, 1], ['notes', 'Notes', 12, 'int', 3, 31, 1]],
  };
  const clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));

  function handleGeneratorTypeChange(type) {
    if (!GENERATOR_FIELDS[type]) return;
    const rows = GENERATOR_FIELDS[type].map(([key, label, value, , min, max, step]) => {
      const row = element('div', 'generator-field');
      const input = element('input', 'generator-input');
      Object.assign(input, { type: 'number', id: `gen-${key}`, value: String(value), min, max, step });
      row.append(element('label', 'generator-label', label), input);
      row.firstChild.htmlFor = input.id;
      return row;
    });
    byId('generator-type').value = type;
    byId('generator-fields').replaceChildren(...rows);
  }

  function readGeneratorFields(type) {
    const values = {};
    for (const [key, label, , kind] of GENERATOR_FIELDS[type]) {
      const text = byId(`gen-${key}`).value;
      const value = kind === 'int' ? parseInt(text, 10) : parseFloat(text);
      if (Number.isNaN(value)) {
        console.warn(`[Generator] "${label}" is not a number; nothing generated`);
        return null;
      }
      values[key] = value;
    }
    return values;
  }

  // Names come from what the plug-in generated, not from the typed values it clamps.
  function scaleNameFor(type, values, list) {
    const period = list[list.length - 1];
    const steps = list.length - 1;
    if (type === 'edo') return `${steps}-EDO${Math.abs(period - 1200) > 0.1 ? ` (${period.toFixed(0)}¢)` : ''}`;
    if (type === 'harmonic') {
      const a = clamp(values.start, 1, 32);
      return `Harmonics ${a}-${Math.max(Math.min(values.end, 64), a + 1)}`;
    }
    return `Rank-2 (${clamp(values.generator, 1, period - 1).toFixed(1)}¢, ${steps} notes)`;
  }

  function generate(type, v) {
    if (type === 'edo') return callNative('generateEDO', v.divisions, v.period);
    if (type === 'harmonic') return callNative('generateHarmonicSeries', v.start, v.end);
    return callNative('generateRank2', v.generator, v.period, v.notes);
  }

  async function handleGenerate() {
    if (!bridgeReady('Generator')) return;
    const type = byId('generator-type').value;
    const values = GENERATOR_FIELDS[type] && readGeneratorFields(type);
    if (!values) return;
    try {
      const text = await generate(type, values);
      const list = JSON.parse(text);
      if (!Array.isArray(list) || list.length < 2) throw new Error(`no scale in ${text}`);
      const name = scaleNameFor(type, values, list.map(Number));
      if (await callNative('applyGeneratedScale', text, name) !== true) {
        console.error('[Generator] Failed to apply scale');
        return;
      }
      showScaleName(name);
      await refreshTuningState();
    } catch (error) {
      console.error('[Generator] Generate failed:', error);
    }
  }

  function whenParsed(fn) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fn);
    else fn();
  }

  whenParsed(() => handleGeneratorTypeChange('edo'));

  Object.assign(window, {
    syncTonicFromProcessor, refreshTuningState, handleIntervalChange, updateIntervalListUI,
    handleTonicDown: () => stepTonic(11), handleTonicUp: () => stepTonic(1),
    handleOctaveStretchChange, handleLoadSCL,
    handleLoadKBM: fileAction('loadKBMFile', '[Tuning] Load KBM failed:'),
    handleSaveSCL: fileAction('saveScalaFile', '[Tuning] Save SCL failed:'),
    handleSaveKBM: fileAction('saveKBMFile', '[Tuning] Save KBM failed:'),
    handleExportHTML: fileAction('exportTuningHTML', '[Tuning] Export HTML failed:'),
    setVizMode, updateVisualization, setNoteActive, setNoteInactive, updateHeldNotes,
    toggleLibrary, handleLibraryFilter, handleLoadEmbeddedTuning,
    toggleGenerator: () => toggleSection('generator-header'), handleGeneratorTypeChange, handleGenerate,
    initializeTuning, setTuningMode,
  });
})();
// END tuning classic
