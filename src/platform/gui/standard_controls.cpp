// The standard control classes of dialog templates as Qt widgets.
#include "platform/gui/control_registry.h"
#include "platform/gui/resource_library.h"
#include "platform/gui/style_flags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

namespace platform::gui {
namespace {

// Check boxes and radio buttons of the plain (not "auto") kinds keep their state
// until the program changes it: a click only notifies.
class ManualCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

class ManualRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

QString Text(const DialogControl& control)
{
    return QString::fromStdString(control.text);
}

bool HasBorder(const DialogControl& control)
{
    return (control.style & WS_BORDER) || (control.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

void ApplyFrame(QFrame& frame, const DialogControl& control)
{
    if (control.exStyle & WS_EX_CLIENTEDGE)
        frame.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if ((control.exStyle & WS_EX_STATICEDGE) || (control.style & SS_SUNKEN))
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (control.style & WS_BORDER)
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        frame.setFrameStyle(QFrame::NoFrame);
}

QWidget* CreateButton(const DialogControl& control, QWidget& parent)
{
    const std::uint32_t kind = control.style & BS_TYPEMASK;
    const bool pushLike = control.style & BS_PUSHLIKE;
    QAbstractButton* button = nullptr;
    switch (kind) {
    case BS_GROUPBOX:
        return new QGroupBox(Text(control), &parent);
    case BS_CHECKBOX:
    case BS_3STATE:
    case BS_AUTOCHECKBOX:
    case BS_AUTO3STATE: {
        if (pushLike) {
            button = new QPushButton(Text(control), &parent);
            button->setCheckable(true);
            break;
        }
        const bool automatic = kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE;
        auto* box = automatic ? new QCheckBox(Text(control), &parent) : new ManualCheckBox(Text(control), &parent);
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        button = box;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (pushLike) {
            button = new QPushButton(Text(control), &parent);
            button->setCheckable(true);
        } else if (kind == BS_AUTORADIOBUTTON) {
            button = new QRadioButton(Text(control), &parent);
        } else {
            button = new ManualRadioButton(Text(control), &parent);
        }
        // Radio groups follow WS_GROUP (the builder makes them), not the parent.
        button->setAutoExclusive(false);
        break;
    default: {
        auto* push = new QPushButton(Text(control), &parent);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    if (control.style & BS_LEFTTEXT)
        button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

QPixmap ImageOf(const ControlCreation& creation)
{
    const DialogControl& control = creation.control;
    if (!creation.resources)
        return QPixmap();
    int id = 0;
    if (control.textResourceId) {
        id = *control.textResourceId;
    } else {
        // "#120" names image 120, as the resource compiler writes numeric names.
        bool ok = false;
        id = QString::fromStdString(control.text).remove(0, control.text.starts_with('#') ? 1 : 0).toInt(&ok);
        if (!ok)
            return QPixmap();
    }
    return QPixmap::fromImage(creation.resources->Bitmap(id));
}

QWidget* CreateStatic(const ControlCreation& creation)
{
    const DialogControl& control = creation.control;
    QWidget& parent = creation.parent;
    const std::uint32_t kind = control.style & SS_TYPEMASK;
    switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        auto* rect = new QFrame(&parent);
        const QColor colour = kind == SS_BLACKRECT ? Qt::black : kind == SS_GRAYRECT ? Qt::gray : Qt::white;
        rect->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
        return rect;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        auto* frame = new QFrame(&parent);
        const QColor colour = kind == SS_BLACKFRAME ? Qt::black : kind == SS_GRAYFRAME ? Qt::gray : Qt::white;
        frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; }").arg(colour.name()));
        return frame;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME: {
        auto* frame = new QFrame(&parent);
        frame->setFrameShape(kind == SS_ETCHEDHORZ   ? QFrame::HLine
                             : kind == SS_ETCHEDVERT ? QFrame::VLine
                                                     : QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }
    case SS_BITMAP:
    case SS_ICON: {
        auto* picture = new QLabel(&parent);
        picture->setPixmap(ImageOf(creation));
        picture->setAlignment((control.style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        ApplyFrame(*picture, control);
        return picture;
    }
    default: {
        auto* label = new QLabel(Text(control), &parent);
        label->setTextFormat(Qt::PlainText);
        Qt::Alignment alignment = kind == SS_CENTER  ? Qt::AlignHCenter
                                  : kind == SS_RIGHT ? Qt::AlignRight
                                                     : Qt::AlignLeft;
        alignment |= (control.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        label->setAlignment(alignment);
        label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
        ApplyFrame(*label, control);
        return label;
    }
    }
}

QWidget* CreateEdit(const DialogControl& control, QWidget& parent)
{
    const Qt::Alignment across = (control.style & ES_CENTER)  ? Qt::AlignHCenter
                                 : (control.style & ES_RIGHT) ? Qt::AlignRight
                                                              : Qt::AlignLeft;
    if (control.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(Text(control), &parent);
        edit->setReadOnly(control.style & ES_READONLY);
        const bool scrollsAcross = (control.style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0;
        edit->setLineWrapMode(scrollsAcross ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((control.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
        ApplyFrame(*edit, control);
        return edit;
    }
    auto* edit = new QLineEdit(Text(control), &parent);
    edit->setFrame(HasBorder(control));
    edit->setAlignment(across | Qt::AlignVCenter);
    edit->setReadOnly(control.style & ES_READONLY);
    if (control.style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    if (control.style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QWidget* CreateComboBox(const DialogControl& control, QWidget& parent)
{
    auto* combo = new QComboBox(&parent);
    combo->setEditable((control.style & 0x3) != CBS_DROPDOWNLIST);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->isEditable())
        combo->setEditText(Text(control));
    return combo;
}

QWidget* CreateListBox(const DialogControl& control, QWidget& parent)
{
    auto* list = new QListWidget(&parent);
    list->setSortingEnabled(control.style & LBS_SORT);
    if (control.style & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (control.style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (control.style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyFrame(*list, control);
    return list;
}

QWidget* CreateListView(const DialogControl& control, QWidget& parent)
{
    const auto selection =
        (control.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    if ((control.style & 0x3) == LVS_REPORT) {
        auto* report = new QTreeWidget(&parent);
        report->setRootIsDecorated(false);
        report->setUniformRowHeights(true);
        report->setHeaderHidden(control.style & LVS_NOCOLUMNHEADER);
        report->setSelectionMode(selection);
        report->setColumnCount(0);
        ApplyFrame(*report, control);
        return report;
    }
    auto* list = new QListWidget(&parent);
    list->setViewMode((control.style & 0x3) == LVS_ICON ? QListView::IconMode : QListView::ListMode);
    list->setSelectionMode(selection);
    list->setSortingEnabled(control.style & LVS_SORTASCENDING);
    ApplyFrame(*list, control);
    return list;
}

QWidget* CreateTreeView(const DialogControl& control, QWidget& parent)
{
    auto* tree = new QTreeWidget(&parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(control.style & (TVS_LINESATROOT | TVS_HASBUTTONS));
    ApplyFrame(*tree, control);
    return tree;
}

QWidget* CreateTrackBar(const DialogControl& control, QWidget& parent)
{
    auto* slider = new QSlider((control.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, &parent);
    slider->setRange(0, 100); // the track bar's range until the program sets one
    slider->setTickPosition((control.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    return slider;
}

QWidget* CreateProgressBar(const DialogControl& control, QWidget& parent)
{
    auto* bar = new QProgressBar(&parent);
    bar->setOrientation((control.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget* CreateRichEdit(const DialogControl& control, QWidget& parent)
{
    auto* edit = new QTextEdit(&parent);
    edit->setPlainText(Text(control));
    edit->setReadOnly(control.style & ES_READONLY);
    edit->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    ApplyFrame(*edit, control);
    return edit;
}

bool IsClass(const DialogControl& control, const char* name)
{
    return QString::fromStdString(control.className).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QWidget* CreateStandardControl(const ControlCreation& creation)
{
    const DialogControl& control = creation.control;
    QWidget& parent = creation.parent;
    if (IsClass(control, "Button"))
        return CreateButton(control, parent);
    if (IsClass(control, "Static"))
        return CreateStatic(creation);
    if (IsClass(control, "Edit"))
        return CreateEdit(control, parent);
    if (IsClass(control, "ComboBox"))
        return CreateComboBox(control, parent);
    if (IsClass(control, "ListBox"))
        return CreateListBox(control, parent);
    if (IsClass(control, "SysListView32"))
        return CreateListView(control, parent);
    if (IsClass(control, "SysTreeView32"))
        return CreateTreeView(control, parent);
    if (IsClass(control, "msctls_trackbar32"))
        return CreateTrackBar(control, parent);
    if (IsClass(control, "msctls_progress32"))
        return CreateProgressBar(control, parent);
    if (IsClass(control, "RichEdit20W") || IsClass(control, "RichEdit20A") || IsClass(control, "RICHEDIT50W"))
        return CreateRichEdit(control, parent);
    if (IsClass(control, "ScrollBar"))
        return new QScrollBar((control.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, &parent);
    return nullptr;
}

} // namespace platform::gui
