/*
 * Queues a notice on the control's event loop with copies of sink and notice, so the caller's may
 * go.
 */
#include "controls/buttons/control_notice.h"

#include <QMetaObject>
#include <QWidget>

namespace controls {

void PostControlNotice(QWidget* control, const ControlNoticeSink& sink, const ControlNotice& notice)
{
    if (!control || !sink)
        return;
    QMetaObject::invokeMethod(
        control, [sink, notice] { sink(notice); }, Qt::QueuedConnection);
}

} // namespace controls
