/*
 * Keeps at most one modeless status box on the screen while a link opens. Showing a text replaces
 * the box before it, and hiding, which the destructor also does, may be called with no box open.
 */
#include "ui/operator/tcp_connecting_box.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "link/tcp_interface.h" // NoConnectionWindow, deleted here
#include "unit/kpl_base.h"

#include <QWidget>

namespace {

constexpr platform::gui::COLORREF kTextColour = 0xFFFFFF;
constexpr platform::gui::COLORREF kBackColour = 0x006400;

} // namespace

CTcpConnectingBox::CTcpConnectingBox(QWidget* owner) : m_owner(owner) {}

CTcpConnectingBox::~CTcpConnectingBox()
{
    HideConnectingBox();
}

std::unique_ptr<NoConnectionWindow> CTcpConnectingBox::CreateNoConnectionWindow(platform::WindowHandle)
{
    return nullptr;
}

void CTcpConnectingBox::ShowConnectingBox(const std::string& text, platform::WindowHandle)
{
    HideConnectingBox();
    // The QPointer gives null once the owner is gone, so the box then has no parent rather than a
    // dangling one.
    m_box = std::make_unique<CVexTcxMsgBox>(m_owner.data());
    RtfStatusBox(text, CKplBase::GetApplicationTitle(), MB_ICONASTERISK, *m_box, true, false, kTextColour, kBackColour);
}

void CTcpConnectingBox::HideConnectingBox()
{
    if (!m_box)
        return;
    // The window is closed while its object still exists; reset deletes the object.
    HideWindowAndDestroy(m_box.get(), true);
    m_box.reset();
}
