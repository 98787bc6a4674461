/*
 * Runs a dialog that shows one caller-owned page at a time, chosen by tab strip, Ctrl+Tab or code.
 * Until Create builds the window, adding or choosing a page just records it and keeps the tabs in
 * step; afterwards the same calls also place pages and run their callbacks. m_activeIndex holds
 * the choice, and the tab strip is made to follow it with its signals blocked, so such changes do
 * not come back as user clicks. OK, Cancel and Apply meet in OnCommand, which calls the pages'
 * handlers before it closes the dialog.
 */
#include "app/ui/property_sheet.h"

#include "app/ui/modal_run.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dialog_units.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(std::string title, QWidget* parent) : QWidget(parent), m_title(std::move(title))
{
    // A page covers what lies behind it (the page frame's message) with its own background.
    setAutoFillBackground(true);
}

// Applying defaults to OnOK, so a page that overrides just OnOK has it run by the Apply button as
// well as by OK.
bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

// Climbs the parent chain, since the page may sit in the sheet through other widgets. Outside a
// sheet the call has no effect.
void CPropertyPage::SetModified(bool modified)
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(parent)) {
            sheet->OnPageModified(modified);
            return;
        }
    }
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(std::string caption, QWidget* parent, int selectPage)
    : QDialog(parent), m_activeIndex(std::max(0, selectPage))
{
    // The start page was checked against 0 alone, because no pages exist yet; Create clamps it to
    // the page count.
    setWindowTitle(QString::fromStdString(caption));
    // The sheet and its pages use the dialog font: 8 point Tahoma for the screen.
    CDpiScaler dpi;
    setFont(platform::gui::TemplateFont(platform::gui::DialogFont{}, dpi.DpiY()));
    m_tabControl = new QWidget(this);
    m_tabBar = new QTabBar(m_tabControl);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    auto* area = new QFrame(m_tabControl);
    area->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_pageArea = area;
    // By the time the signal comes, the strip already shows the clicked tab. If the current page
    // refuses to be left, the strip is put back to m_activeIndex.
    QObject::connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_activeIndex && !SetActivePage(index)) {
            const QSignalBlocker block(m_tabBar);
            m_tabBar->setCurrentIndex(m_activeIndex);
        }
    });
}

CPropertySheet::~CPropertySheet()
{
    if (m_created)
        qApp->removeEventFilter(this);
    // The children go after this part of the sheet: nothing of theirs may call back.
    QObject::disconnect(m_tabBar, nullptr, this, nullptr);
    // The pages belong to whoever made them.
    for (const auto& page : m_pages) {
        // A page destroyed earlier reads as null here. The others are detached, because Qt would
        // delete them along with their parent.
        if (page) {
            page->hide();
            page->setParent(nullptr);
        }
    }
}

// Null for an index out of range, and also for a page destroyed elsewhere: its QPointer clears
// itself but keeps its slot, so later pages still match their tabs.
CPropertyPage* CPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    // Without this check a null argument would match the slot of a destroyed page.
    if (!page)
        return -1;
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->setParent(this);
    // An explicit hide keeps the page from appearing together with the sheet when that is shown.
    page->hide();
    m_pages.emplace_back(page);
    // The first tab added makes the strip emit currentChanged(0), which would overwrite a
    // requested start page in m_activeIndex.
    const QSignalBlocker block(m_tabBar);
    m_tabBar->addTab(page->GetIcon(), QString::fromStdString(page->GetTitle()));
    // With start page 2 and one page added, tab 0 is selected for now while m_activeIndex stays 2;
    // the third page added then gets the selection.
    m_tabBar->setCurrentIndex(std::min(m_activeIndex, GetPageCount() - 1));
    if (!m_created)
        return;
    if (GetPageCount() == 1) {
        m_activeIndex = 0;
        page->OnSetActive();
        PlaceActivePage();
    }
    OnPageAdded(GetPageCount() - 1);
}

void CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    page->hide();
    page->setParent(nullptr);
    m_pages.erase(m_pages.begin() + index);
    {
        // Removing the current tab makes the strip choose another and signal it while
        // m_activeIndex still has its old value.
        const QSignalBlocker block(m_tabBar);
        m_tabBar->removeTab(index);
    }
    // Must be worked out before the index moves: with page 2 active, removing page 1 makes
    // m_activeIndex 1, which equals index although another page was removed.
    const bool wasActive = index == m_activeIndex;
    if (index < m_activeIndex)
        --m_activeIndex;
    // If the last of three pages was active, 2 becomes 1; with no pages left the index rests at 0.
    m_activeIndex = std::clamp(m_activeIndex, 0, std::max(0, GetPageCount() - 1));
    {
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(m_activeIndex);
    }
    if (!m_created)
        return;
    if (wasActive && GetActivePage()) {
        GetActivePage()->OnSetActive();
        PlaceActivePage();
    }
    OnPageRemoved(index);
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next)
        return false;
    if (!m_created) {
        m_activeIndex = index;
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(index);
        return true;
    }
    CPropertyPage* current = GetActivePage();
    if (current && current != next && !current->isHidden()) {
        // The page is asked before anything changes, so after a refusal the index, the tab strip
        // and the visible page are as they were.
        if (!current->OnKillActive())
            return false;
        current->hide();
    }
    m_activeIndex = index;
    {
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    next->OnSetActive();
    PlaceActivePage();
    OnActivePageChanged();
    return true;
}

// The page area's geometry is relative to the tab control, so it is shifted into sheet
// coordinates. The inset must equal the one in BuildWindow: a 240 pixel page gets a 248 pixel
// area, and 240 comes back here.
QRect CPropertySheet::PageRect() const
{
    const QRect area = m_pageArea->geometry().translated(m_tabControl->pos());
    const int inset = 4;
    return area.adjusted(inset, inset, -inset, -inset);
}

void CPropertySheet::PlaceActivePage()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    for (const auto& other : m_pages) {
        if (other && other != page)
            other->hide();
    }
    page->setGeometry(PageRect());
    page->show();
    // Pages are siblings of the tab control, which would otherwise cover them.
    page->raise();
}

// Width and height grow separately: at 96 DPI, pages of 300x100 and 200x180 give 300x180. A size
// set explicitly on a page wins over its size hint.
QSize CPropertySheet::LargestPageSize() const
{
    CDpiScaler dpi;
    QSize largest(dpi.ScaleX(240), dpi.ScaleY(140));
    for (const auto& page : m_pages) {
        if (!page)
            continue;
        const QSize size = page->testAttribute(Qt::WA_Resized) ? page->size() : page->sizeHint();
        largest = largest.expandedTo(size);
    }
    return largest;
}

void CPropertySheet::BuildWindow()
{
    CDpiScaler dpi;
    const int margin = dpi.ScaleX(7);
    const int inset = 4;
    const QSize page = LargestPageSize();
    const int tabHeight = m_tabBar->sizeHint().height();

    // Wide enough for every tab in one row: no scroll arrows in the strip.
    const int tabsWidth = ShowsTabStrip() ? m_tabBar->sizeHint().width() : 0;
    const int tabWidth = std::max(page.width() + 2 * inset, tabsWidth);
    const int areaHeight = page.height() + 2 * inset;
    m_tabControl->setGeometry(margin, margin, tabWidth, tabHeight + areaHeight);
    m_tabBar->setGeometry(0, 0, tabWidth, tabHeight);
    m_pageArea->setGeometry(0, tabHeight, tabWidth, areaHeight);
    m_pageArea->lower();

    const int buttonWidth = dpi.ScaleX(75);
    const int buttonHeight = dpi.ScaleY(23);
    const int gap = dpi.ScaleX(6);
    // QRect's bottom is the last row inside the rectangle, hence the + 1.
    const int buttonTop = m_tabControl->geometry().bottom() + 1 + margin;
    struct ButtonSpec {
        int id;
        const char* text;
    };
    const ButtonSpec specs[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
    // Right-aligns the three buttons with the tab control. At 96 DPI with a 248 pixel tab control
    // they take 3 * 75 + 2 * 6 = 237, so x starts at 7 + 248 - 237 = 18.
    int x = margin + tabWidth - (3 * buttonWidth + 2 * gap);
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
        platform::gui::SetControlId(*button, spec.id);
        button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        button->setDefault(spec.id == IDOK);
        // Keeps OK the default for Enter even when another button has the focus.
        button->setAutoDefault(false);
        const int id = spec.id;
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        x += buttonWidth + gap;
    }
    GetDlgItem(ID_APPLY_NOW)->setEnabled(false);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    platform::gui::SetControlId(*help, IDHELP);
    help->setGeometry(margin, buttonTop, buttonWidth, buttonHeight);
    help->hide();
    QObject::connect(help, &QPushButton::clicked, this, [this] { OnCommand(IDHELP); });

    resize(margin + tabWidth + margin, buttonTop + buttonHeight + margin);
}

// Later calls change nothing. The size is taken from the pages present now; one added later gets
// the existing page area. The first page receives OnSetActive, but OnActivePageChanged is not
// called.
bool CPropertySheet::Create()
{
    if (m_created)
        return true;
    BuildWindow();
    m_created = true;
    qApp->installEventFilter(this);
    m_activeIndex = std::clamp(m_activeIndex, 0, std::max(0, GetPageCount() - 1));
    {
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(m_activeIndex);
    }
    if (CPropertyPage* page = GetActivePage()) {
        page->OnSetActive();
        PlaceActivePage();
    }
    OnInitDialog();
    return true;
}

int CPropertySheet::DoModal()
{
    Create();
    return RunModalReturningActivation(*this);
}

bool CPropertySheet::OnInitDialog()
{
    return true;
}

QWidget* CPropertySheet::GetDlgItem(int id) const
{
    return platform::gui::FindControl(*this, id);
}

// Pages apply in tab order and the first refusal stops the loop, so the pages before it have
// already applied. Apply is greyed again after full success.
bool CPropertySheet::ApplyPages()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->isHidden() && !page->OnKillActive())
        return false;
    for (const auto& page : m_pages) {
        if (page && !page->OnApply())
            return false;
    }
    OnPageModified(false);
    return true;
}

void CPropertySheet::OnPageModified(bool modified)
{
    // Before Create there is no button yet, and the change goes unrecorded.
    if (QWidget* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(modified);
}

void CPropertySheet::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        if (ApplyPages())
            done(IDOK);
        break;
    case IDCANCEL:
        for (const auto& page : m_pages) {
            if (page)
                page->OnCancel();
        }
        // Closes through done, because reject is overridden to come back to this method.
        done(IDCANCEL);
        break;
    case ID_APPLY_NOW:
        ApplyPages();
        break;
    default:
        break;
    }
}

// QDialog's own ways of closing, such as Escape, are routed through OnCommand so that the pages
// hear of them.
void CPropertySheet::accept()
{
    OnCommand(IDOK);
}

void CPropertySheet::reject()
{
    OnCommand(IDCANCEL);
}

bool CPropertySheet::PreTranslateKeyPress(QKeyEvent& key)
{
    const bool control = key.modifiers() & Qt::ControlModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!control || !tab || GetPageCount() == 0)
        return false;
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms count as backwards.
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    const int count = GetPageCount();
    // Adding count - 1 steps back without a negative operand: from page 0 of 3, (0 + 2) % 3 = 2.
    // The key counts as handled even if the page refuses to be left.
    SetActivePage((m_activeIndex + (backwards ? count - 1 : 1)) % count);
    return true;
}

// Installed on the whole application to see keys before a focused child does. Keys for other
// windows, and events for objects that are not widgets, must pass through untouched.
bool CPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this || !isVisible())
        return QDialog::eventFilter(watched, event);
    return PreTranslateKeyPress(*static_cast<QKeyEvent*>(event));
}

// These hooks run just once the window is built; OnPageRemoved gets the index the page had before
// removal.
void CPropertySheet::OnPageAdded(int) {}
void CPropertySheet::OnPageRemoved(int) {}
void CPropertySheet::OnActivePageChanged() {}
