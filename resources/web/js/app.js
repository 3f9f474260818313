// The EFFECTS tab: four strips of knobs, the delay-mode select and the four bypass buttons, built
// into the tab once the document is ready.
import * as Juce from "./juce/index.js";

const strips = [
    { section: "chorus", title: "Chorus", knobs: [
        { id: "chorusRate", label: "Rate", min: 0.1, max: 10, decimals: 2, unit: " Hz" },
        { id: "chorusDepth", label: "Depth", min: 0, max: 100, decimals: 0, unit: "%" },
        { id: "chorusMix", label: "Mix", min: 0, max: 100, decimals: 0, unit: "%" },
    ] },
    { section: "delay", title: "Delay", knobs: [
        { id: "delayTime", label: "Time", min: 1, max: 2000, decimals: 0, unit: " ms" },
        { id: "delayFeedback", label: "Feedback", min: 0, max: 95, decimals: 0, unit: "%" },
        { select: "delayMode", label: "Mode", options: ["Normal", "PingPong"] },
        { id: "delayMix", label: "Mix", min: 0, max: 100, decimals: 0, unit: "%" },
    ] },
    { section: "eq", title: "EQ", knobs: [
        { id: "eqLowGain", label: "Low", min: -12, max: 12, decimals: 1, unit: " dB" },
        { id: "eqMidGain", label: "Mid", min: -12, max: 12, decimals: 1, unit: " dB" },
        { id: "eqMidFreq", label: "Mid Freq", min: 200, max: 8000, decimals: 0, unit: " Hz" },
        { id: "eqHighGain", label: "High", min: -12, max: 12, decimals: 1, unit: " dB" },
    ] },
    { section: "reverb", title: "Reverb", knobs: [
        { id: "reverbSize", label: "Size", min: 0, max: 100, decimals: 0, unit: "%" },
        { id: "reverbDamp", label: "Damp", min: 0, max: 100, decimals: 0, unit: "%" },
        { id: "reverbPredelay", label: "Pre-dly", min: 0, max: 200, decimals: 0, unit: " ms" },
        { id: "reverbMix", label: "Mix", min: 0, max: 100, decimals: 0, unit: "%" },
    ] },
];

const svgNs = "http://www.w3.org/2000/svg";
const knobSize = 44;
const knobCentre = 22;
const knobRadius = 18;
const arcStartDegrees = 225; // clockwise from 3 o'clock on screen: the upper left
const arcSweepDegrees = 270;
const dragPerPixel = 0.005;
const wheelStep = 0.02;

// One drag at a time, whichever knob it started on.
const drag = { active: false, state: null, lastY: 0, value: 0 };

const clamp01 = (x) => Math.min(1, Math.max(0, x));

// Rounds half up on the magnitude and never shows "-0".
function formatFixed(value, decimals) {
    const scale = 10 ** decimals;
    const magnitude = Math.round(Math.abs(value) * scale) / scale;
    const text = magnitude.toFixed(decimals);
    return value < 0 && magnitude !== 0 ? "-" + text : text;
}

function pointOnCircle(degrees) {
    const radians = (degrees * Math.PI) / 180;
    return `${knobCentre + knobRadius * Math.cos(radians)} ${knobCentre + knobRadius * Math.sin(radians)}`;
}

function arcPath(normalised) {
    const sweep = clamp01(normalised) * arcSweepDegrees;
    if (!(sweep > 0))
        return "";
    const largeArc = sweep > 180 ? 1 : 0;
    return `M ${pointOnCircle(arcStartDegrees)} A ${knobRadius} ${knobRadius} 0 ${largeArc} 1 `
         + pointOnCircle(arcStartDegrees + sweep);
}

function svgElement(name, attributes) {
    const element = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes))
        element.setAttribute(key, value);
    return element;
}

function makeElement(tag, className, text = "") {
    const element = document.createElement(tag);
    element.className = className;
    element.textContent = text;
    return element;
}

const makeLabel = (text) => makeElement("div", "knob-label", text);

function buildKnob(spec) {
    const column = makeElement("div", "knob");

    const drawing = svgElement("svg", { id: spec.id + "Knob", class: "knob-drawing",
                                        width: knobSize, height: knobSize,
                                        viewBox: `0 0 ${knobSize} ${knobSize}` });
    drawing.appendChild(svgElement("circle", { class: "knob-track", cx: knobCentre, cy: knobCentre,
                                               r: knobRadius }));
    drawing.appendChild(svgElement("path", { id: spec.id + "Vine", class: "knob-vine", d: "" }));

    const readout = makeElement("div", "knob-value");
    readout.id = spec.id + "Value";
    readout.title = "Double-click to edit";

    column.append(drawing, makeLabel(spec.label), readout);
    return column;
}

function buildModeSelect(spec) {
    const column = makeElement("div", "fx-select");
    const select = makeElement("select", "fx-dropdown");
    select.id = spec.select;
    spec.options.forEach((text, index) => select.add(new Option(text, String(index))));
    column.append(makeLabel(spec.label), select);
    return column;
}

function buildStrip(strip) {
    const section = makeElement("div", "fx-strip");
    section.id = strip.section + "Section";
    const row = makeElement("div", "fx-knobs");
    row.id = strip.section + "-knobs";
    row.append(...strip.knobs.map((spec) => (spec.select ? buildModeSelect(spec) : buildKnob(spec))));
    const bypass = makeElement("button", "fx-bypass", "On");
    bypass.type = "button";
    bypass.id = strip.section + "BypassBtn";
    section.append(makeElement("div", "fx-title", strip.title), row, bypass);
    return section;
}

function buildStrips() {
    const tab = document.getElementById("effects-tab");
    if (tab)
        tab.replaceChildren(...strips.map(buildStrip));
}

class EffectKnob {
    constructor(spec, state) {
        this.spec = spec;
        this.state = state;
        this.drawing = document.getElementById(spec.id + "Knob");
        this.vine = document.getElementById(spec.id + "Vine");
        this.readout = document.getElementById(spec.id + "Value");
        this.editing = false;
    }

    shownValue() {
        const { min, max } = this.spec;
        return min + this.state.getNormalisedValue() * (max - min);
    }

    show() {
        this.vine.setAttribute("d", arcPath(this.state.getNormalisedValue()));
        if (!this.editing)
            this.readout.textContent = formatFixed(this.shownValue(), this.spec.decimals) + this.spec.unit;
    }

    bind() {
        this.show();
        this.state.valueChangedEvent.addListener(() => this.show());
        this.drawing.addEventListener("mousedown", (event) => this.startDrag(event));
        this.drawing.addEventListener("wheel", (event) => this.wheel(event), { passive: false });
        this.readout.addEventListener("dblclick", () => this.startEditing());
    }

    startDrag(event) {
        event.preventDefault();
        if (drag.active)
            return;
        Object.assign(drag, { active: true, state: this.state, lastY: event.clientY,
                              value: this.state.getNormalisedValue() });
        this.state.sliderDragStarted();
    }

    wheel(event) {
        event.preventDefault();
        const step = event.deltaY < 0 ? wheelStep : -wheelStep;
        this.state.setNormalisedValue(clamp01(this.state.getNormalisedValue() + step));
    }

    startEditing() {
        if (this.editing)
            return;
        this.editing = true;

        const field = document.createElement("input");
        field.type = "text";
        field.className = "knob-edit";
        field.value = formatFixed(this.shownValue(), this.spec.decimals);
        field.addEventListener("keydown", (event) => {
            if (event.key === "Enter")
                this.finishEditing(field.value);
            else if (event.key === "Escape")
                this.finishEditing(null);
        });
        field.addEventListener("blur", () => this.finishEditing(field.value));

        this.readout.replaceChildren(field);
        field.focus();
        field.select();
    }

    finishEditing(text) {
        if (!this.editing)
            return;
        this.editing = false;
        if (text !== null)
            this.commit(text);
        this.show();
    }

    commit(text) {
        const match = /^\s*[+-]?(\d+(\.\d*)?|\.\d+)/.exec(text);
        if (!match)
            return;
        const { min, max } = this.spec;
        const number = Math.min(max, Math.max(min, parseFloat(match[0])));
        this.state.sliderDragStarted();
        this.state.setNormalisedValue(clamp01((number - min) / (max - min)));
        this.state.sliderDragEnded();
    }
}

function followDrag(event) {
    if (!drag.active)
        return;
    drag.value = clamp01(drag.value + (drag.lastY - event.clientY) * dragPerPixel);
    drag.lastY = event.clientY;
    drag.state.setNormalisedValue(drag.value);
}

function endDrag() {
    if (!drag.active)
        return;
    drag.active = false;
    drag.state.sliderDragEnded();
    drag.state = null;
}

function bindKnobs() {
    for (const strip of strips) {
        for (const spec of strip.knobs.filter((knob) => !knob.select)) {
            const state = Juce.getSliderState(spec.id);
            if (!state) {
                console.error("Failed to get slider state for " + spec.id);
                continue;
            }
            const knob = new EffectKnob(spec, state);
            if (knob.drawing && knob.vine && knob.readout)
                knob.bind();
        }
    }
    document.addEventListener("mousemove", followDrag);
    document.addEventListener("mouseup", endDrag);
}

function bindModeSelect() {
    const select = document.getElementById("delayMode");
    const state = Juce.getComboBoxState("delayMode");
    if (!select || !state)
        return;
    const show = () => { select.value = String(state.getChoiceIndex()); };
    show();
    state.valueChangedEvent.addListener(show);
    select.addEventListener("change", () => state.setChoiceIndex(Number(select.value)));
}

function bindBypassButton(section) {
    const button = document.getElementById(section + "BypassBtn");
    const strip = document.getElementById(section + "Section");
    const state = Juce.getToggleState(section + "Bypass");
    if (!button || !state)
        return;
    const show = () => {
        const bypassed = state.getValue() === true;
        button.textContent = bypassed ? "Off" : "On";
        button.classList.toggle("bypassed", bypassed);
        if (strip)
            strip.classList.toggle("bypassed", bypassed);
    };
    show();
    state.valueChangedEvent.addListener(show);
    button.addEventListener("click", () => state.setValue(!state.getValue()));
}

function initializeEffects() {
    console.log("KestruneTavren effects module loaded");
    try {
        buildStrips();
        bindKnobs();
        bindModeSelect();
        for (const strip of strips)
            bindBypassButton(strip.section);
    } catch (error) {
        console.error("Failed to initialize effects:", error);
    }
}

// Module scripts of the document run before DOMContentLoaded, so the strips are built after the
// main module has bound everything else.
if (document.readyState === "complete")
    initializeEffects();
else
    document.addEventListener("DOMContentLoaded", initializeEffects);
