/*
 * Shows the Ember+ GPIO identifiers as text edits and the consumer to client assignment as a list
 * of clickable cells. The two parts reach the sheet's copy differently: identifiers are loaded
 * into the edits and written back by StoreToCopy when changed, while the list's callbacks work on
 * the copy directly at each click. The callbacks are static and get the page back through the
 * context pointer set in SetUpControls.
 */
#include "ui/config/pp_ember_p_gpio.h"

#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_list_model.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCell = 19;
// States index the strip directly, so 7 images are needed to reach state 6, though 2 to 5 are
// drawn like the free one.
constexpr int kStateCount = 7;
// The list's width on a page of the sheet's size.
constexpr int kListWidth = kConfigPageWidth - 70;

// The state images: 0 free, 1 assigned, 6 not available; white is transparent.
QImage StateImages()
{
    QImage strip(kCell * kStateCount, kCell, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int state = 0; state < kStateCount; ++state) {
        // The box leaves a 3 pixel margin within its cell. For state 1 it starts at x = 22 and is
        // 12 wide; the outline adds one pixel and covers 22 to 34 of the cell's 19 to 37.
        const QRect box(state * kCell + 3, 3, kCell - 7, kCell - 7);
        if (state == 1) {
            painter.fillRect(box, QColor(40, 170, 60));
            painter.setPen(QPen(QColor(20, 90, 30), 1));
            painter.drawRect(box);
        } else if (state == kUnavailableCellState) {
            painter.fillRect(box, QColor(200, 200, 200));
            painter.setPen(QPen(QColor(130, 130, 130), 1));
            painter.drawRect(box);
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomLeft());
        } else {
            painter.setPen(QPen(QColor(90, 90, 90), 1));
            painter.drawRect(box);
        }
    }
    return strip;
}

} // namespace

CppEmberPGpio::CppEmberPGpio() : CConfigPropertyPage("Operation Settings::GPIO::Ember+")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);

    auto* names = new QGroupBox(QStringLiteral("Ember+ GPIO Identifier"), this);
    auto* grid = new QGridLayout(names);
    const std::array<const char*, 4> labels{"Dial Pad GPIO Identifier: ", "GPIO Identifier: ", "", ""};
    const std::array<const char*, 4> ranges{"(Predefined)", "(1..32)", "(33..64)", "(65..96)"};
    // The loop index is the path name part and also the grid row, so the order of the id, label
    // and range arrays must stay the same. The fourth edit is created too, though hidden, because
    // loading and storing run over all four parts.
    for (std::size_t part = 0; part < m_identifiers.size(); ++part) {
        const int row = static_cast<int>(part);
        m_identifiers[part] = WithControlId(new CFocusEditExCtrl(names), kIdentifierIds[part]);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[part]), names), row, 0);
        grid->addWidget(m_identifiers[part], row, 1);
        auto* range = new QLabel(QString::fromLatin1(ranges[part]), names);
        grid->addWidget(range, row, 2);
        if (part == 3) {
            // GPIOs 65..96 do not exist on this unit.
            WithControlId(range, kHiddenLabelId)->hide();
            m_identifiers[part]->hide();
        }
    }
    grid->setColumnStretch(1, 1);
    page->addWidget(names);

    auto* assignment = new QGroupBox(QStringLiteral("Ember+ Consumer to Client assignment"), this);
    auto* box = new QVBoxLayout(assignment);
    m_list = WithControlId(new CChannelsListCtrl(assignment), kAssignmentListId);
    box->addWidget(m_list);
    page->addWidget(assignment, 1);
}

void CppEmberPGpio::SetUpControls()
{
    for (CFocusEditExCtrl* edit : m_identifiers) {
        edit->SetValidChars(kEmberPlusIdentifierChars);
        edit->setMaxLength(kEmberPlusIdentifierLimit);
    }
    // The state images are drawn here: the resource library has no bitmap of that id.
    m_list->LoadStateImageStrip(StateImages(), QRect(0, 0, kCell, kCell));
    m_list->CreateListFont();
    // The callbacks cast this pointer back to CppEmberPGpio, so it must be set to the page itself.
    m_list->callbackContext = this;
    m_list->channelImage = CellImage;
    m_list->channelClick = CellClick;
    m_list->channelLabel = CellLabel;
}

// Rebuilds the list from nothing, so a repeated load does not add the rows and columns a second
// time. The combo editor is hidden first, while the cell it may belong to still exists.
void CppEmberPGpio::LoadFromCopy()
{
    m_list->HideComboEditor();
    m_list->DeleteAllItemsAndColumns();
    // The list spans the page; before the page is first shown its own width is not laid out yet.
    const int listWidth = std::max(m_list->viewport()->width(), kListWidth);
    // The columns stay just below the list's width: for 630 they are 209 and 420, together 629.
    m_list->SetColumns({{" ", LVCFMT_LEFT, listWidth / 3 - 1}, {"Ember+ Provider", LVCFMT_LEFT, listWidth * 2 / 3}});
    m_list->SetChannelLayout(1, kEmberPlusConsumerCount, kEmberPlusConsumerCount);
    // An image 19 pixels high gives a row of 19 * 7 / 4 = 33 pixels in whole numbers.
    m_list->SetRowHeight(m_list->ImageRect().height() * 7 / 4);
    for (const EmberPlusStationRow& row : EmberPlusStationRows(Copy()))
        m_list->AddRow(row.name, row.data);

    const auto& paths = Copy().emberPlusPathNames.GetValue();
    for (std::size_t part = 0; part < m_identifiers.size(); ++part) {
        m_identifiers[part]->setText(QString::fromStdString(paths.GetPart(static_cast<int>(part))));
        // The text is read back from the edit instead of taken from the copy, so a name the edit
        // itself shortened to its length limit does not count as edited.
        m_loaded[part] = m_identifiers[part]->text();
    }
    AfterLoad();
}

// Writes the parts whose text differs from m_loaded, then takes the new text as loaded, so a
// second store without further typing writes nothing. The assignments need no step here, as
// CellClick hands the copy itself to the click.
void CppEmberPGpio::StoreToCopy()
{
    auto& paths = Copy().emberPlusPathNames.GetValue();
    for (std::size_t part = 0; part < m_identifiers.size(); ++part) {
        const QString text = m_identifiers[part]->text();
        if (text == m_loaded[part])
            continue;
        paths.SetPart(static_cast<int>(part), text.toStdString());
        m_loaded[part] = text;
    }
}

// The state is worked out from the copy whenever the list asks; the page keeps no second record of
// the assignments that could fall out of step.
int CppEmberPGpio::CellImage(int, std::intptr_t data, int channel, void* context, int)
{
    return EmberPlusCellState(static_cast<CppEmberPGpio*>(context)->Copy(), data, channel);
}

bool CppEmberPGpio::CellClick(int, std::intptr_t data, int channel, void* context, int, QWidget*)
{
    return ClickEmberPlusCell(static_cast<CppEmberPGpio*>(context)->Copy(), data, channel);
}

// Channels count from 0 and labels from 1: channel 0 reads "1".
std::string CppEmberPGpio::CellLabel(int, std::intptr_t, int channel, void*, int)
{
    return std::to_string(channel + 1);
}
