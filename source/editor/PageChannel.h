#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The editor's way of talking to the page on its own: evaluating a script and emitting an
    event. The timer's pushes go through it, so tests can put a recorder in its place. */
class PageChannel
{
public:
    virtual ~PageChannel() = default;

    virtual void evaluate (const juce::String& script) = 0;

    /** Delivered only while the web view is visible. */
    virtual void emitEvent (const juce::Identifier& eventId, const juce::var& payload) = 0;
};

/** The channel into a real web view; does nothing when there is none.

    Every evaluation carries a callback, even though nothing here reads the result: the web
    view hands script results to waiting callbacks in order, whatever script they belong to, so
    a push without one would take the result meant for another caller's evaluation. */
class WebViewPageChannel final : public PageChannel
{
public:
    explicit WebViewPageChannel (juce::WebBrowserComponent* view) : webView (view) {}

    void evaluate (const juce::String& script) override;
    void emitEvent (const juce::Identifier& eventId, const juce::var& payload) override;

private:
    juce::WebBrowserComponent* webView;
};
