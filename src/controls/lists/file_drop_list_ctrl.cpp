/*
 * Takes names dropped from outside, tests each and lists or hands on those that pass. The drag
 * handlers look only for a local file; the drop handler sends each local name to DropName, which
 * resolves links, applies the flags set by SetDropMode and ends in the owner's callback or in
 * AddDroppedItem. A name that fails a test is skipped without notice.
 */
#include "controls/lists/file_drop_list_ctrl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// Names longer than this are not taken (the system's path limit).
constexpr qsizetype kMaxName = 260;

bool HasLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

} // namespace

CFileDropListCtrl::CFileDropListCtrl(QWidget* parent) : QListWidget(parent)
{
    // Dropping is on from creation.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

bool CFileDropListCtrl::SetDropMode(int flags, std::string extension, DropCallback callback)
{
    // Tested before anything is stored, so a refused call leaves the former mode whole. An
    // accepted one replaces all three values, so a left-out extension or callback is cleared.
    if ((flags & kUseCallback) && !callback)
        return false;
    m_dropFlags = flags;
    m_extension = std::move(extension);
    m_dropCallback = std::move(callback);
    return true;
}

int CFileDropListCtrl::AddDroppedItem(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (!(m_dropFlags & kAllowDuplicates) && !findItems(text, Qt::MatchExactly).isEmpty())
        return -1;
    insertItem(0, text);
    return 0;
}

void CFileDropListCtrl::DropName(const std::string& dropped)
{
    QString name = QString::fromStdString(dropped);
    if (name.size() > kMaxName)
        return;
    // A link stands for its target (the desktop's counterpart of a shortcut).
    const QFileInfo link(name);
    if (link.isSymLink()) {
        const QString target = link.symLinkTarget();
        if (target.isEmpty() || target.size() > kMaxName)
            return;
        // From here on the target's name counts, for the extension filter, the list and the
        // callback alike.
        name = target;
    }
    const QFileInfo info(name);
    if (!info.exists())
        return;
    int kind = 0;
    if (info.isDir()) {
        if (!(m_dropFlags & kAcceptFolders))
            return;
        kind = kKindFolder;
    } else if (info.isFile()) {
        if (!(m_dropFlags & kAcceptFiles))
            return;
        if (m_dropFlags & kFilterExtension) {
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString extension = dot < 0 ? QString() : name.mid(dot);
            // pack.tar.gz is compared as .gz. A name without a dot is refused whatever extension
            // is set.
            if (extension.compare(QString::fromStdString(m_extension), Qt::CaseInsensitive) != 0 || dot < 0)
                return;
        }
        kind = kKindFile;
    } else {
        return;
    }
    if ((m_dropFlags & kUseCallback) && m_dropCallback)
        m_dropCallback(*this, name.toStdString(), kind);
    else
        AddDroppedItem(name.toStdString());
}

// The flags are not asked yet: a folder is welcomed even when only files are taken, and DropName
// leaves it out.
void CFileDropListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFileDropListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFileDropListCtrl::dropEvent(QDropEvent* event)
{
    if (!HasLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        // Without a callback each new name goes to row 0, so dropping A, B, C lists C, B, A.
        if (url.isLocalFile())
            DropName(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
}
