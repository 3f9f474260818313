// The page's frame as the user sees it: ready with its bridge and first relay values, exactly its
// load-time requests, the laid-out geometry of every piece, and the fern's place on each tab after
// a real click on it.

#include "Steps.h"

namespace
{
// Rectangles the frame must have (page coordinates: the page fills the 700 x 450 view).
struct Box
{
    // The CSS selector of one element, with its expected box edges in page pixels.
    const char* selector;
    double left, top, right, bottom;
};

// Every piece sits 3 px inside the 700 x 450 container, which is the width of its border. The
// footer's top (392) lies above the active area's bottom (407), so these two boxes overlap by 15
// px.
constexpr Box frameBoxes[] {
    { ".plugin-container", 0, 0, 700, 450 },
    { ".header", 3, 3, 697, 43 },
    { ".tab-bar", 3, 43, 697, 73 },
    { ".tab-content.active", 3, 73, 697, 407 },
    { ".footer", 3, 392, 697, 447 },
    { "#tooltip-toggle", 662, 377, 682, 397 },
};

// Returns the element's bounding box as [left, top, right, bottom] in viewport coordinates, or
// null when the selector matches nothing.
juce::var rectOf (EditorSession& s, const juce::String& selector)
{
    return s.read ("(function () { const e = document.querySelector(" + EditorSession::quote (selector)
                   + "); if (!e) return null; const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()");
}

// Allows one pixel either way, so sub-pixel layout still passes.
void expectNear (EditorSession& s, double actual, double expected, const juce::String& what)
{
    s.expect (std::abs (actual - expected) <= 1.0,
              what + ": expected " + juce::String (expected) + ", got " + juce::String (actual));
}

// Compares each of the four sides separately, so a failure names the selector and the side that is
// off.
void expectBox (EditorSession& s, const Box& box)
{
    const auto rect = rectOf (s, box.selector);
    s.expect (rect.isArray() && rect.size() == 4, juce::String ("no element ") + box.selector);
    const double expected[] { box.left, box.top, box.right, box.bottom };
    const char* sides[] { "left", "top", "right", "bottom" };

    // The loop indexes the rectangle even after the shape check above, so it relies on that check
    // having stopped the step when the element is missing.
    for (int i = 0; i < 4; ++i)
        expectNear (s, (double) rect[i], expected[i], juce::String (box.selector) + " " + sides[i]);
}

// The fern moves in a transition; reading it earlier would see it moving.
Step clickTabAndSettle (const juce::String& tab)
{
    // Waits for the clicked tab's content area to become active, then for its transitions to end.
    // Only after that may the fern's position and opacity be read.
    return steps::check ("click the " + tab + " tab and let the fern settle", [tab] (EditorSession& s)
    {
        s.click ("#tab-" + tab);
        s.waitUntil ("document.getElementById('" + tab + "-tab').classList.contains('active')", 5.0);
        s.awaitTransitions();
    });
}

// Checks one tab's state: which tab and area are active, where the fern sits and how opaque it is.
Step fernAndTabsFor (const juce::String& tab, double fernRight, double opacity)
{
    return steps::check ("on " + tab + ": only its tab and area active, fern right edge at " + juce::String (fernRight),
                         [=] (EditorSession& s)
    {
        // Joins the ids of every active tab and active area in document order. Exactly "tab-X
        // X-tab" therefore means that only the tab button and its area are active, with the button
        // coming first in the page.
        const auto active = s.read ("[...document.querySelectorAll('.tab.active, .tab-content.active')].map(e => e.id).join(' ')");
        s.expectEqual (active, "tab-" + tab + " " + tab + "-tab", "active tab and area");

        const auto fern = rectOf (s, "#botanicalOverlay");
        // The fern starts 15 px above the page and is 480 px tall on every tab. Only its right
        // edge moves, by 50 px per tab: 727, 777, 827, 877.
        expectNear (s, (double) fern[1], -15.0, "fern top");
        expectNear (s, (double) fern[3] - (double) fern[1], 480.0, "fern height");
        expectNear (s, (double) fern[2], fernRight, "fern right edge");

        // Reads the computed opacity, which follows the class change once the transition has
        // finished.
        const auto shown = (double) s.read ("Number(getComputedStyle(document.getElementById('botanicalOverlay')).opacity)");
        s.expect (std::abs (shown - opacity) < 0.005, "fern opacity " + juce::String (shown) + ", expected " + juce::String (opacity));
    });
}
} // namespace

// The order of the steps matters. The bridge and the first relay values come first. Then the
// request list is checked only after every image has loaded, so no load-time request can still be
// on its way. catchUp lets outstanding work settle before geometry is measured.
static const ScenarioRegistration pageFrameLayoutScenario { "PageFrameLayout", [] {
    std::vector<Step> table {
        steps::pageEquals ("typeof window.JuceAPI.getNativeFunction", "function"),
        steps::waitUntil ("document.getElementById('masterVolumeValue').textContent === '0.0 dB'"),
        steps::pageEquals ("Math.abs(Number(document.getElementById('masterVolume').value) - 60 / 66) < 0.001", true),
        steps::waitUntil ("document.getElementById('preset-name-text').textContent === 'Default'"),
        steps::pageEquals ("document.title", "KestruneTavren"),
        steps::pageEquals ("document.querySelector('.title').textContent", "Kestrune Tavren"),
        steps::pageEquals ("[...document.querySelectorAll('.tab')].map(t => t.id + ':' + t.textContent).join(' ')",
                           "tab-sound:Sound tab-techniques:Techniques tab-tuning:Tuning tab-effects:Effects"),
        steps::waitUntil ("[...document.images].every(i => i.complete && i.naturalWidth > 0)"),
        steps::requestedExactly ({ "/", "/images/paper1.jpg", "/images/fern_naturalistsmisc1Geor_0089.png",
                                   "/js/app.js", "/js/juce/index.js", "/js/juce/check_native_interop.js" }),
        steps::nativeCalled ("getPresetList"),
        steps::nativeCalled ("getCurrentPreset"),
        steps::nativeCalled ("getVoiceCount"),
        steps::catchUp(),

        steps::check ("the frame's pieces stand where they belong, the tabs share the bar", [] (EditorSession& s)
        {
            // Every box in the table must match.
            for (const auto& box : frameBoxes)
                expectBox (s, box);

            // The bar runs from 3 to 697 px, which is 694 px wide. Shared by four tabs, that gives
            // 694 / 4 = 173.5 px each.
            const auto widths = s.read ("[...document.querySelectorAll('.tab')].map(t => t.getBoundingClientRect().width)");
            s.expect (widths.size() == 4, "four tabs");

            for (int i = 0; i < widths.size(); ++i)
                s.expect (std::abs ((double) widths[i] - 173.5) <= 1.0, "tab width " + widths[i].toString());

            // A 3 px border on every side accounts for the 3 px inset of every frame box.
            s.expectEqual (s.read ("['Top', 'Right', 'Bottom', 'Left'].map(side => getComputedStyle(document.querySelector('.plugin-container'))['border' + side + 'Width']).join(' ')"),
                           "3px 3px 3px 3px", "frame border");
        }),

        steps::check ("the page needs no scroll bars", [] (EditorSession& s)
        {
            // A scroll size no larger than the 700 x 450 view means nothing overflows it.
            const auto size = s.read ("[document.documentElement.scrollWidth, document.documentElement.scrollHeight]");
            s.expect ((int) size[0] <= 700 && (int) size[1] <= 450, "scroll size " + EditorSession::toJson (size));
        }),

        fernAndTabsFor ("sound", 727, 0.25),
        steps::screenshot ("tab-sound"),
        clickTabAndSettle ("techniques"),
        fernAndTabsFor ("techniques", 777, 0.20),
        steps::screenshot ("tab-techniques"),
        clickTabAndSettle ("tuning"),
        fernAndTabsFor ("tuning", 827, 0.15),
        steps::screenshot ("tab-tuning"),
        clickTabAndSettle ("effects"),
        fernAndTabsFor ("effects", 877, 0.12),
        steps::screenshot ("tab-effects"),

        steps::check ("a click on the active tab changes nothing", [] (EditorSession& s)
        {
            // Effects is already active here. Its fern class must stay as it was, and the check
            // that follows confirms the geometry is unchanged.
            s.click ("#tab-effects");
            s.catchUp();
            s.expectEqual (s.read ("document.getElementById('botanicalOverlay').className"),
                           "botanical-overlay effects-position", "fern classes");
        }),
        fernAndTabsFor ("effects", 877, 0.12),
        clickTabAndSettle ("sound"),
        fernAndTabsFor ("sound", 727, 0.25),
        steps::pageEquals ("document.getElementById('botanicalOverlay').className", "botanical-overlay"),
    };
    // Ends back on the sound tab. The fern carries no position class there.
    return table;
} };
