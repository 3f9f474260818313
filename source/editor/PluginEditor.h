#pragma once

#include "editor/EditorRelays.h"
#include "editor/PageChannel.h"
#include "editor/PagePushes.h"
#include "editor/functions/NativeFunctions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

class TavrenAudioProcessor;

/** The plug-in's window: a fixed 700 x 450 web view showing the embedded page, bound to the
    parameters by 66 relays, calling the native functions and kept current by a 50 ms timer.

    Seams for tests and harnesses (all on the message thread):
    - Setup chooses the dialog service (a fake in tests), can wrap the resource provider (to
      record requests) and can keep the web view from starting at all;
    - getNativeFunctions() calls any native function by name and attaches a call log;
    - setPageChannel() replaces where the timer's scripts and event go.

    The web view starts its web process only where one can work: with a display, and inside a
    plug-in format or a JUCEApplication (the process the framework starts it from). Otherwise,
    for instance in the LV2 manifest step of a build without a display, the editor has no web
    view and everything else works as usual.
*/
class TavrenAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                         public juce::Timer
{
public:
    using ResourceProvider = juce::WebBrowserComponent::ResourceProvider;

    struct Setup
    {
        std::shared_ptr<DialogService> dialogs = std::make_shared<NativeDialogService>();
        std::function<ResourceProvider (ResourceProvider)> wrapResourceProvider;
        bool allowWebView = true;
    };

    explicit TavrenAudioProcessorEditor (TavrenAudioProcessor& p);
    TavrenAudioProcessorEditor (TavrenAudioProcessor& p, Setup setup);
    ~TavrenAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    NativeFunctions& getNativeFunctions() noexcept { return nativeFunctions; }
    void setPageChannel (std::unique_ptr<PageChannel> channel) { pageChannel = std::move (channel); }
    juce::WebBrowserComponent* getWebView() const noexcept { return webView.get(); }

    enum class RelayKind { slider, comboBox, toggleButton };

    struct RelayEntry
    {
        const char* parameterId;
        RelayKind kind;
    };

    /** The relays in construction order. */
    static const std::vector<RelayEntry>& relayTable();

    /** Whether a web process can be started in this process at all. */
    static bool canStartWebView (const juce::AudioProcessor& processor);

private:
    void timerCallback() override;
    juce::WebBrowserComponent::Options webViewOptions (const Setup& setup);

    TavrenAudioProcessor& processorRef;

    // Declared in the order they are built and destroyed the other way: no attachment outlives
    // its relay, and no relay goes while the web view can still deliver its events.

#define TAVREN_RELAY_MEMBER(kind, id) std::unique_ptr<juce::Web##kind##Relay> id##Relay;
    TAVREN_EDITOR_RELAYS (TAVREN_RELAY_MEMBER)
#undef TAVREN_RELAY_MEMBER

    std::unique_ptr<juce::WebBrowserComponent> webView;

#define TAVREN_ATTACHMENT_MEMBER(kind, id) std::unique_ptr<juce::Web##kind##ParameterAttachment> id##Attachment;
    TAVREN_EDITOR_RELAYS (TAVREN_ATTACHMENT_MEMBER)
#undef TAVREN_ATTACHMENT_MEMBER

    NativeFunctions nativeFunctions;
    std::unique_ptr<PageChannel> pageChannel;
    PagePushes pagePushes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrenAudioProcessorEditor)
};
