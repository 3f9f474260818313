#include "editor/PluginEditor.h"

#include "editor/PageResources.h"
#include "processor/PluginProcessor.h"

#include <cstdlib>

namespace
{
constexpr int editorWidth = 700;
constexpr int editorHeight = 450;
constexpr int timerIntervalMs = 50;

/** The framework reports no failure when its web process cannot start; on Linux it only never
    embeds the process's window. The pipe to that process then breaks the host with SIGPIPE at
    the next write, so the editor makes a web view only where the process will find a display.
    That process opens the display that DISPLAY names, and nothing else: the framework's own
    connection falls back to ":0" when DISPLAY is unset, so it alone is not enough. */
bool displayAvailable()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto* name = std::getenv ("DISPLAY");
    return name != nullptr && *name != 0 && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
   #else
    return true;
   #endif
}
} // namespace

bool TavrenAudioProcessorEditor::canStartWebView (const juce::AudioProcessor& processor)
{
    // Outside a plug-in the framework starts the web process from the program itself, which only
    // a JUCEApplication can be.
    const auto inPlugin = processor.wrapperType != juce::AudioProcessor::wrapperType_Undefined;
    return displayAvailable() && (inPlugin || juce::JUCEApplicationBase::isStandaloneApp());
}

const std::vector<TavrenAudioProcessorEditor::RelayEntry>& TavrenAudioProcessorEditor::relayTable()
{
#define TAVREN_RELAY_KIND_Slider RelayKind::slider
#define TAVREN_RELAY_KIND_ComboBox RelayKind::comboBox
#define TAVREN_RELAY_KIND_ToggleButton RelayKind::toggleButton
#define TAVREN_RELAY_ENTRY(kind, id) RelayEntry { #id, TAVREN_RELAY_KIND_##kind },
    static const std::vector<RelayEntry> table { TAVREN_EDITOR_RELAYS (TAVREN_RELAY_ENTRY) };
#undef TAVREN_RELAY_ENTRY
#undef TAVREN_RELAY_KIND_Slider
#undef TAVREN_RELAY_KIND_ComboBox
#undef TAVREN_RELAY_KIND_ToggleButton
    return table;
}

TavrenAudioProcessorEditor::TavrenAudioProcessorEditor (TavrenAudioProcessor& p)
    : TavrenAudioProcessorEditor (p, Setup {})
{
}

TavrenAudioProcessorEditor::TavrenAudioProcessorEditor (TavrenAudioProcessor& p, Setup setup)
    : AudioProcessorEditor (p),
      processorRef (p),
      nativeFunctions (p, setup.dialogs),
      pagePushes (p)
{
#define TAVREN_MAKE_RELAY(kind, id) id##Relay = std::make_unique<juce::Web##kind##Relay> (#id);
    TAVREN_EDITOR_RELAYS (TAVREN_MAKE_RELAY)
#undef TAVREN_MAKE_RELAY

    if (setup.allowWebView && canStartWebView (p))
        webView = std::make_unique<juce::WebBrowserComponent> (webViewOptions (setup));

#define TAVREN_MAKE_ATTACHMENT(kind, id)                                                          \
    id##Attachment = std::make_unique<juce::Web##kind##ParameterAttachment> (                    \
        *processorRef.apvts.getParameter (#id), *id##Relay, nullptr);
    TAVREN_EDITOR_RELAYS (TAVREN_MAKE_ATTACHMENT)
#undef TAVREN_MAKE_ATTACHMENT

    pageChannel = std::make_unique<WebViewPageChannel> (webView.get());

    if (webView != nullptr)
    {
        // Kept visible for the editor's whole life: a hidden web view drops completions and events.
        addAndMakeVisible (*webView);
        webView->goToURL (juce::WebBrowserComponent::getResourceProviderRoot());
    }

    setSize (editorWidth, editorHeight);
    startTimer (timerIntervalMs);
}

TavrenAudioProcessorEditor::~TavrenAudioProcessorEditor()
{
    // First of all: dialogs still open must find the editor gone before anything is torn down.
    nativeFunctions.close();
    stopTimer();

    // The rest goes in reverse member order: the functions (and the dialog service with its
    // chooser), then the attachments, the web view and the relays, each list last one first.
}

juce::WebBrowserComponent::Options TavrenAudioProcessorEditor::webViewOptions (const Setup& setup)
{
    using Options = juce::WebBrowserComponent::Options;

    ResourceProvider provider = [] (const juce::String& path) { return PageResources::provide (path); };

    if (setup.wrapResourceProvider)
        provider = setup.wrapResourceProvider (std::move (provider));

    auto options = Options {}
                       .withBackend (Options::Backend::webview2)
                       .withWinWebView2Options (Options::WinWebView2 {}.withUserDataFolder (
                           juce::File::getSpecialLocation (juce::File::tempDirectory)))
                       .withNativeIntegrationEnabled()
                       .withResourceProvider (std::move (provider));

    const auto withFunctions = [this] (Options o, bool beforeRelays)
    {
        for (const auto& row : NativeFunctionTable::editorFunctions().rows())
        {
            if ((row.position <= NativeFunctionTable::lastBeforeRelays) != beforeRelays)
                continue;

            o = o.withNativeFunction (row.name, [this, name = row.name] (const juce::Array<juce::var>& arguments,
                                                                         juce::WebBrowserComponent::NativeFunctionCompletion done)
            {
                pagePushes.pageCalled();
                nativeFunctions.call (name, arguments, std::move (done));
            });
        }

        return o;
    };

    options = withFunctions (std::move (options), true);

#define TAVREN_RELAY_OPTIONS(kind, id) options = options.withOptionsFrom (*id##Relay);
    TAVREN_EDITOR_RELAYS (TAVREN_RELAY_OPTIONS)
#undef TAVREN_RELAY_OPTIONS

    return withFunctions (std::move (options), false);
}

void TavrenAudioProcessorEditor::resized()
{
    if (webView != nullptr)
        webView->setBounds (getLocalBounds());
}

void TavrenAudioProcessorEditor::timerCallback()
{
    pagePushes.tick (*pageChannel);
}
