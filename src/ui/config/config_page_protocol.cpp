/*
 * Runs a page's hooks in a fixed order, with m_initialised telling the first activation from later
 * ones and guarding Leave.
 */
#include "ui/config/config_page_protocol.h"

void ConfigPageProtocol::Activate()
{
    if (!m_initialised) {
        m_initialised = true;
        SetUpControls();
        LoadFromCopy();
        return;
    }
    if (ReloadsOnActivation())
        LoadFromCopy();
}

bool ConfigPageProtocol::Leave()
{
    if (!m_initialised)
        return true;
    StoreToCopy();
    return CheckValues();
}
