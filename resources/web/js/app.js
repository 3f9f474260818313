// The page's module script. It shares the bridge with the page's inline module.
import * as Juce from "./juce/index.js";

export const bridge = Juce;
