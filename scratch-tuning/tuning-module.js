// BEGIN tuning module
// The A4 knob and the tuning-mode relay, the footer keyboard, and last the start of the tuning tab.
{
  const bridge = window.JuceAPI;
  const knob = document.getElementById('masterTune');
  const tuneState = bridge.getSliderState('masterTune');
  let knobDrag = null;

  const updateKnobVisual = (v) => {
    knob.querySelector('.knob-indicator').style.transform = `translateX(-50%) rotate(${-135 + 270 * v}deg)`;
    document.getElementById('masterTuneValue').textContent = `${(400 + 80 * v).toFixed(1)} Hz`;
  };
  const setKnob = (v) => {
    tuneState.setNormalisedValue(v);
    updateKnobVisual(v);
  };
  knob.addEventListener('mousedown', (event) => {
    event.preventDefault();
    knobDrag = { startY: event.clientY, startValue: tuneState.getNormalisedValue() };
    tuneState.sliderDragStarted();
  });
  document.addEventListener('mousemove', (event) => {
    if (!knobDrag) return;
    setKnob(Math.min(1, Math.max(0, knobDrag.startValue + (knobDrag.startY - event.clientY) * 0.005)));
  });
  document.addEventListener('mouseup', () => {
    if (!knobDrag) return;
    knobDrag = null;
    tuneState.sliderDragEnded();
  });
  knob.addEventListener('dblclick', () => {
    tuneState.sliderDragStarted();
    setKnob(0.5);
    tuneState.sliderDragEnded();
  });
  const showTune = () => updateKnobVisual(tuneState.getNormalisedValue());
  tuneState.valueChangedEvent.addListener(showTune);
  tuneState.propertiesChangedEvent.addListener(showTune);
  showTune();

  const modeState = bridge.getComboBoxState('tuningMode');
  window.setTuningMode(modeState.getChoiceIndex());
  modeState.valueChangedEvent.addListener(() => {
    if (window.setTuningMode(modeState.getChoiceIndex())) window.updateIntervalListUI();
  });

  const pressedNotes = new Set();
  const releaseKey = (key, note) => {
    key.classList.remove('pressed');
    if (!pressedNotes.delete(note)) return;
    bridge.getNativeFunction('triggerNoteOff')(note)
      .catch((error) => console.warn('[Keyboard] Note off failed:', error));
  };
  for (const key of document.querySelectorAll('.footer-keyboard .key')) {
    const note = Number(key.dataset.note);
    key.addEventListener('mousedown', (event) => {
      event.preventDefault();
      key.classList.add('pressed');
      if (pressedNotes.has(note)) return;
      pressedNotes.add(note);
      bridge.getNativeFunction('triggerNoteOn')(note, 0.8)
        .then((result) => console.log('[Keyboard] Note on', note, result))
        .catch((error) => console.error('[Keyboard] Note on failed:', error));
    });
    key.addEventListener('mouseup', () => releaseKey(key, note));
    key.addEventListener('mouseleave', () => releaseKey(key, note));
  }

  window.initializeTuning();
}
// END tuning module
