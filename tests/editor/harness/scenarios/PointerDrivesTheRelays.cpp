#include "Steps.h"

namespace
{
// Two plain controls laid over the page and bound to relays the way the page's own controls
// bind them: a pad that drags masterVolume (100 px for the whole range, up raises it) within a
// gesture, and a select of the technique choices. They also count hovers, wheel notches and
// double clicks, so the pointer rows are seen to arrive.
const juce::String relayControlsScript = R"js((function () {
  const api = window.JuceAPI;
  const volume = api.getSliderState('masterVolume');
  const technique = api.getComboBoxState('technique');
  const seen = window.pointerSeen = { hovers: 0, wheel: 0, doubleClicks: 0 };

  const pad = document.createElement('div');
  pad.id = 'testPad';
  pad.style.cssText = 'position:absolute;left:80px;top:160px;width:200px;height:120px;background:#6a8f5a;z-index:10';
  let drag = null;
  pad.addEventListener('pointerdown', (e) => {
    pad.setPointerCapture(e.pointerId);
    drag = { y: e.clientY, value: volume.getNormalisedValue() };
    volume.sliderDragStarted();
  });
  pad.addEventListener('pointermove', (e) => {
    if (drag) volume.setNormalisedValue(Math.min(1, Math.max(0, drag.value + (drag.y - e.clientY) / 100)));
  });
  pad.addEventListener('pointerup', () => { drag = null; volume.sliderDragEnded(); });
  pad.addEventListener('mouseenter', () => seen.hovers++);
  pad.addEventListener('wheel', (e) => { e.preventDefault(); seen.wheel += Math.sign(e.deltaY); });
  pad.addEventListener('dblclick', () => seen.doubleClicks++);

  const select = document.createElement('select');
  select.id = 'testTechnique';
  select.style.cssText = 'position:absolute;left:320px;top:160px;z-index:10';
  for (const choice of technique.properties.choices) {
    const option = document.createElement('option');
    option.textContent = choice;
    option.value = choice;
    select.appendChild(option);
  }
  select.addEventListener('change', () => technique.setChoiceIndex(select.selectedIndex));

  document.body.append(pad, select);
  return true;
})())js";
} // namespace

// The pointer rows of the harness, through the relays and attachments: a real drag moves a host
// parameter within one gesture, a choice in a select sets a choice parameter, and a host change
// reaches the page's relay state.
static const ScenarioRegistration pointerDrivesTheRelaysScenario { "PointerDrivesTheRelays", []
{
    return std::vector<Step> {
        steps::waitUntil ("window.JuceAPI.getComboBoxState('technique').properties.choices.length === 4"),
        steps::pageEquals (relayControlsScript, true),
        steps::clearParameterLog(),
        steps::parameterEquals ("masterVolume", 0.0f),
        steps::drag ("#testPad", 0, 40),
        // 0 dB sits at 60/66 of the range; 40 px down takes 0.4 of it away (to the 0.1 dB step).
        steps::parameterBecomes ("masterVolume", -60.0f + (60.0f / 66.0f - 0.4f) * 66.0f, 0.11f),
        steps::gestureSeen ("masterVolume"),
        steps::hover ("#testTechnique"),
        steps::hover ("#testPad"),
        steps::waitUntil ("pointerSeen.hovers >= 1"),
        steps::wheel ("#testPad", 3),
        steps::waitUntil ("pointerSeen.wheel === 3"),
        steps::wheel ("#testPad", -1),
        steps::waitUntil ("pointerSeen.wheel === 2"),
        steps::doubleClick ("#testPad"),
        steps::waitUntil ("pointerSeen.doubleClicks === 1"),
        steps::selectValue ("#testTechnique", "Harmonic"),
        steps::parameterBecomes ("technique", 1.0f),
        steps::setParameter ("masterVolume", -6.0f),
        steps::waitUntil ("Math.abs(window.JuceAPI.getSliderState('masterVolume').getScaledValue() + 6) < 0.01"),
        steps::screenshot ("pointer-controls"),
    };
} };
