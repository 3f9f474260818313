#include "Steps.h"

#include <set>

namespace
{
/** How many colours the editor's area shows. A web view that has not painted the page shows
    its plain fallback fill; the page's paper, images and text show hundreds. */
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (pixels.getPixelColour (x, y).getARGB());

    return (int) colours.size();
}
} // namespace

// The built VST3, loaded through JUCE's VST3 hosting as a host loads it, opens its editor, and
// the editor's web view paints the page. The plug-in's page cannot be read from outside its
// binary, so what the screen shows is the evidence.
static const ScenarioRegistration vst3EditorShowsItsPageScenario { "Vst3EditorShowsItsPage", []
{
    return std::vector<Step> {
        steps::check ("the hosted editor is 700 x 450", [] (EditorSession& s)
        {
            juce::Rectangle<int> bounds;
            s.onMessageThread ([&] { bounds = s.editor().getLocalBounds(); });
            s.expectEqual (bounds.toString(), "0 0 700 450", "editor bounds");
        }),
        steps::check ("the page is painted within 30 s", [] (EditorSession& s)
        {
            int colours = 0;
            s.poll ([&] { return (colours = distinctColours (s.captureEditor())) >= 200; }, 30.0, [&]
            {
                return "the hosted editor still shows " + juce::String (colours) + " colours: the page was not "
                       "painted (WebKitGTK needs libwebkit2gtk-4.1-dev and libgtk-3-dev)";
            });
        }),
        steps::screenshot ("vst3-editor"),
    };
}, Subject::vst3 };
