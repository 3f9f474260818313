/*
 * Forwards scripts and events to the held web view, and does nothing when that pointer is null.
 */
#include "editor/PageChannel.h"

void WebViewPageChannel::evaluate (const juce::String& script)
{
    if (webView != nullptr)
        webView->evaluateJavascript (script, [] (juce::WebBrowserComponent::EvaluationResult) {});
}

void WebViewPageChannel::emitEvent (const juce::Identifier& eventId, const juce::var& payload)
{
    if (webView != nullptr)
        webView->emitEventIfBrowserIsVisible (eventId, payload);
}
