/*
 * Adds disabled pages, an editable state and a status strip to the tree sheet. The disabled flags
 * are kept by page index, so adding or removing a page updates the flags first and then calls the
 * base class. OnInitDialog enlarges the sheet, remembers the active page's rectangle and makes the
 * strip; PostRelayout restores that rectangle after a tree selection or an Apply. Enter and Escape
 * are stopped both in the key translation and in keyPressEvent.
 */
#include "app/ui/vex_tree_prop_sheet.h"

#include "platform/gui/dialog_controls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// An editor a list shows over one of its cells: a widget inside an item view
// other than the view and its viewport.
bool IsInPlaceCellEditor(const QWidget* widget)
{
    // The search starts at the parent and the nearest item view decides; a null widget, or one
    // outside such views, gives false.
    for (const QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(parent))
            return widget != view->viewport();
    }
    return false;
}

bool IsEnterOrEscape(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

} // namespace

namespace TreePropSheet {

CVexTreePropSheet::CVexTreePropSheet(std::string caption, QWidget* parent, int selectPage)
    : CTreePropSheet(std::move(caption), parent, selectPage)
{
}

CVexTreePropSheet::~CVexTreePropSheet() = default;

void CVexTreePropSheet::AddPage(CPropertyPage* page)
{
    AddPageEx(page, false);
}

void CVexTreePropSheet::AddPageEx(CPropertyPage* page, bool disabled)
{
    // A null page or one already in the sheet is ignored before any flag is written. The count
    // before the add is the new page's index: with three pages present, the flag goes to index 3.
    if (!page || GetPageIndex(page) >= 0)
        return;
    // The flag is in place before the sheet rebuilds its tree for the new page,
    // so a page added disabled is greyed in it from the start.
    m_disabledPages.Set(static_cast<unsigned>(GetPageCount()), disabled);
    CTreePropSheet::AddPage(page);
}

void CVexTreePropSheet::RemovePage(int index)
{
    if (!GetPage(index))
        return;
    // Flags out of step would grey the wrong page: removing index 1 from the flags 0, 1, 1 has to
    // leave 0, 1 before the base class drops the page.
    m_disabledPages.RemoveAt(static_cast<unsigned>(index));
    CTreePropSheet::RemovePage(index);
}

bool CVexTreePropSheet::SetPageDisabled(CPropertyPage* page, bool disabled)
{
    const int index = GetPageIndex(page);
    // An unknown page gives the same answer as a page that was enabled.
    if (index < 0)
        return false;
    const bool previous = m_disabledPages.Get(static_cast<unsigned>(index));
    m_disabledPages.Set(static_cast<unsigned>(index), disabled);
    // While tree updates are held, only the flag changes here and the greying waits for a later
    // rebuild.
    if (GetPageTreeControl() && GetUpdateLocks() == 0 && previous != disabled) {
        RebuildTree();
        GetPageTreeControl()->expandAll();
        SelectActivePageInTree();
    }
    return previous;
}

bool CVexTreePropSheet::IsPageSelectable(int pageIndex)
{
    return !m_disabledPages.Get(static_cast<unsigned>(pageIndex));
}

void CVexTreePropSheet::SetApplyEnabled(bool enabled)
{
    m_applyEnabled = enabled;
    // Without a window the value waits for OnInitDialog to apply it.
    if (HasWindow())
        ApplyEditableState();
}

void CVexTreePropSheet::SetStatus(bool applyEnabled, const std::string& text)
{
    SetApplyEnabled(applyEnabled);
    // The strip is made in OnInitDialog, so a text has to be set after that to be shown.
    if (m_captionStrip)
        m_captionStrip->setText(QString::fromStdString(text));
}

void CVexTreePropSheet::SetExtraSize(int width, int height)
{
    m_extraWidth = width;
    m_extraHeight = height;
}

void CVexTreePropSheet::ApplyEditableState()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_applyEnabled);
    if (auto* apply = qobject_cast<QPushButton*>(GetDlgItem(ID_APPLY_NOW))) {
        apply->setText(QStringLiteral("Apply Now"));
        apply->setVisible(m_applyEnabled);
    }
}

bool CVexTreePropSheet::OnInitDialog()
{
    if (!CTreePropSheet::OnInitDialog())
        return false;
    if (m_extraWidth != 0 || m_extraHeight != 0) {
        resize(width() + m_extraWidth, height() + m_extraHeight);
        if (CPropertyPage* page = GetActivePage()) {
            page->resize(page->width() + m_extraWidth, page->height() + m_extraHeight);
            // Taken after the growth, so PostRelayout restores the enlarged size: a page of 400 by
            // 300 with an extra 50 by 30 is kept as 450 by 330.
            m_activePageRect = page->geometry();
        }
    }
    ApplyEditableState();

    QWidget* ok = GetDlgItem(IDOK);
    CPropertyPage* page = GetActivePage();
    if (ok && page) {
        m_captionStrip = new QLabel(this);
        platform::gui::SetControlId(*m_captionStrip, 0xFFFF);
        m_captionStrip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_captionStrip->setTextFormat(Qt::PlainText);
        QPalette palette = m_captionStrip->palette();
        palette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00)); // COLORREF 0x0000FF
        m_captionStrip->setPalette(palette);
        const QRect button = ok->geometry();
        const int left = page->geometry().left();
        // Runs from the page's left edge to 20 pixels before OK: edges at 160 and 500 give a width
        // of 320. The limit of zero avoids a negative width.
        m_captionStrip->setGeometry(left, button.top(), std::max(0, button.left() - 20 - left), button.height());
        m_captionStrip->show();
    }
    return true;
}

bool CVexTreePropSheet::PreTranslateKeyPress(QKeyEvent& key)
{
    if (IsEnterOrEscape(key))
        return true; // the sheet closes by its buttons only
    return CTreePropSheet::PreTranslateKeyPress(key);
}

// Returning false lets the event go on to the editor. The type test must come first, because it is
// what makes the cast to QKeyEvent valid.
bool CVexTreePropSheet::eventFilter(QObject* watched, QEvent* event)
{
    // A list's cell editor takes Enter and Escape first: Enter commits and moves
    // on, Escape discards the edit.
    if (event->type() == QEvent::KeyPress && IsEnterOrEscape(*static_cast<QKeyEvent*>(event)) &&
        IsInPlaceCellEditor(qobject_cast<QWidget*>(watched)))
        return false;
    return CTreePropSheet::eventFilter(watched, event);
}

void CVexTreePropSheet::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterOrEscape(*event)) {
        event->accept(); // one a cell editor left alone closes nothing
        return;
    }
    CTreePropSheet::keyPressEvent(event);
}

void CVexTreePropSheet::PostRelayout()
{
    if (m_extraWidth == 0 && m_extraHeight == 0)
        return;
    // The zero delay runs this from the event loop, once the current handler has returned. Passing
    // the sheet as context cancels the call if the sheet is destroyed first. The active page is
    // looked up at that later time, not when the call is queued.
    QTimer::singleShot(0, this, [this] {
        if (CPropertyPage* page = GetActivePage(); page && m_activePageRect.isValid())
            page->setGeometry(m_activePageRect);
    });
}

void CVexTreePropSheet::OnTreeSelectionChanged()
{
    PostRelayout();
}

void CVexTreePropSheet::OnCommand(int id)
{
    // Queued before the base class handles the command, but run only when control is back in an
    // event loop.
    if (id == ID_APPLY_NOW)
        PostRelayout();
    CTreePropSheet::OnCommand(id);
}

} // namespace TreePropSheet
