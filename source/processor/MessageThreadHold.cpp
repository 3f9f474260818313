/*
 * Takes the message manager lock once, skipping it when already held, when no manager exists, or
 * on the message thread itself.
 */
#include "processor/MessageThreadHold.h"

void MessageThreadHold::engage()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (lock.has_value() || messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    lock.emplace();
}
