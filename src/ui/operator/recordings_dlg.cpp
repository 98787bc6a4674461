// The recordings pane of the side bar.
#include "ui/operator/recordings_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/button_menu_dlg.h"
#include "app/ui/current_resources.h"
#include "app/ui/desktop_open.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/window_placement.h"
#include "platform/gui/drawing_effects.h"
#include "platform/quotable_text.h"
#include "ui/operator/operator_look.h"
#include "ui/operator/recording_player.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>

#include <system_error>

namespace {

using platform::gui::ColorFromColorRef;
using platform::gui::COLORREF;

// Shows the recordings of a folder as rows it paints itself, and plays, deletes or opens them.
// SetSource hands in the folder and a player that the pane does not own; Refresh then fills
// m_entries and the list in the same order, so one row number addresses both. Clicks arrive
// through OnNotify and end in OnRowClick or OnRowMenu, while the player reports through its
// listener into SetPlayPosition, which repaints the row. m_playback ties these together: its
// playingRow is -1 while nothing plays, and PaintRow hands it on to get the progress bar.
constexpr COLORREF kProgressColour = 0x00C800;
constexpr COLORREF kLowerTextBase = 0x3A3A3A;
// PaintRow insets a row by 2 pixels at top and bottom, so 45 leaves 41: 20 for the title line and
// 21 for the line below it.
constexpr int kRowHeight = 45;
constexpr QSize kQualityBox{22, 15};
constexpr int kQualityBoxGap = 29;
constexpr QSize kQualityImage{22, 20};
constexpr int kQualityBitmap = 10275;
constexpr int kQualityMask = 10276;

QString ToQString(const std::string& text)
{
    // The bytes are taken as UTF-8 and the length is given, so an embedded zero does not cut the
    // text short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Two speech bubbles, caller and screener: the mark of a stereo recording when
// the glyph font is missing.
void DrawStereoMark(QPainter& painter, const QRect& box, const QColor& colour, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.2));
    painter.setBrush(Qt::NoBrush);
    // For the 22 by 15 quality box each bubble is 13.64 by 8.25. The front one starts at the box's
    // left edge and the back one 7.36 further right, so they overlap by about 6 pixels.
    const qreal w = box.width() * 0.62;
    const qreal h = box.height() * 0.55;
    const QRectF back(box.right() - w, box.top() + 1, w, h);
    const QRectF front(box.right() - box.width() + 1, box.bottom() - h - 1, w, h);
    painter.drawRoundedRect(back, 3, 3);
    // Filled, unlike the back bubble, so that the front one covers the back outline where the two
    // overlap.
    painter.setBrush(fill);
    painter.drawRoundedRect(front, 3, 3);
    painter.restore();
}

} // namespace

void CRecordingsListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The pane paints every row itself; the default drawing is skipped.
    if (!m_painter) {
        CEasyListCtrl::drawRow(painter, option, index);
        return;
    }
    const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(index.row(), index.parent());
    const bool focused = currentIndex().row() == index.row() && hasFocus();
    QRect rect = option.rect;
    // The rectangle is widened to the whole viewport: resizeEvent keeps the column narrower than
    // the list, and the painted background has to reach both edges.
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    m_painter(*painter, rect, index.row(), selected, focused);
}

CRecordingsDlg::CRecordingsDlg(const GuiServices& services, bool closeLocked, QWidget* parent)
    : CBDialog(kTemplateId, parent), m_services(services), m_list(nullptr), m_computerName(ThisComputerName())
{
    m_closeLocked = closeLocked;
    BindControl(kListId, &m_list);
}

CRecordingsDlg::~CRecordingsDlg()
{
    // The listener captures this, so it is withdrawn before Stop: a last progress report must not
    // reach a pane that is being destroyed. The player is used here, so it has to outlive the pane
    // unless SetSource replaced it or set it to null before.
    if (m_player != nullptr) {
        m_player->SetProgressListener({});
        if (m_playback.playingRow >= 0)
            m_player->Stop();
    }
    // The list is a member that is destroyed with this object, so it must not stay a Qt child that
    // a parent widget would delete.
    m_list.setParent(nullptr);
}

bool CRecordingsDlg::Create(unsigned templateId, QWidget* parent)
{
    // Qt::Widget clears the window flags, which makes the pane an embedded child. Without a parent
    // here, the one given to the constructor stays in force.
    if (parent != nullptr)
        setParent(parent, Qt::Widget);
    return CBDialog::Create(templateId, parent);
}

bool CRecordingsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Recordings"));
    const QString face = QString::fromStdString(KeypadFace(m_services));
    m_bold = QFont(face);
    m_bold.setPixelSize(12);
    m_bold.setWeight(QFont::Bold);
    m_normal = QFont(face);
    m_normal.setPixelSize(10);
    m_glyph = QFont(QStringLiteral("FontAwesome"));
    m_glyph.setPixelSize(17);

    SetBackgroundColor(AppColour(m_services, 3));
    const QColor listBack = ColorFromColorRef(AppColour(m_services, 4));
    const QColor listText = ColorFromColorRef(AppColour(m_services, 6));
    m_list.setStyleSheet(
        QStringLiteral("QTreeView { background: %1; color: %2; border: 0px; }").arg(listBack.name(), listText.name()));
    m_list.setHeaderHidden(true);
    m_list.SetColumns({{"FileNames", LVCFMT_LEFT, 100}});
    m_list.ModifyExtendedStyle(0, LVS_EX_FULLROWSELECT);
    m_list.SetRowHeight(kRowHeight);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.SetRowPainter([this](QPainter& painter, const QRect& rect, int row, bool selected, bool focused) {
        PaintRow(painter, rect, row, selected, focused);
    });
    // The list's left offset in the template becomes the margin for both sides. It is still the
    // template's value, because resizeEvent leaves the list alone while m_margin is -1.
    m_margin = m_list.x();
    // The quality marks: image 1 "HD", image 4 "HQ" of the audio-mode strip.
    m_qualityImages = std::make_unique<controls::ImageList>(kQualityImage);
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_qualityImages->Add(resources.Bitmap(kQualityBitmap), resources.Bitmap(kQualityMask));
    return true;
}

void CRecordingsDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    if (!HasHandle() || m_margin < 0 || isMinimized())
        return;
    // With a pane width of 300, a margin of 5 and a scroll bar of 17 pixels, the list gets 290 and
    // its column 263. Both are held at 0 or more, since a very narrow pane would give negative
    // widths.
    const int listWidth = std::max(0, width() - 2 * m_margin);
    m_list.setGeometry(m_margin, 0, listWidth, height());
    m_list.setColumnWidth(0, std::max(0, listWidth - GetSystemMetrics(SM_CXVSCROLL) - 10));
}

void CRecordingsDlg::SetSource(std::filesystem::path folder, IRecordingPlayer* player)
{
    // The old player is silenced and stopped while m_player still points to it, because
    // StopPlayback works on m_player. Handing in the same player again leaves a running playback
    // alone. The list itself is not filled here; that takes a call of Refresh.
    if (m_player != nullptr && m_player != player) {
        m_player->SetProgressListener({});
        StopPlayback();
    }
    m_folder = std::move(folder);
    m_player = player;
    if (m_player != nullptr)
        m_player->SetProgressListener([this](int position, bool ended) { SetPlayPosition(position, ended); });
}

void CRecordingsDlg::Refresh()
{
    if (HasSource())
        RefreshList(m_folder);
}

void CRecordingsDlg::RefreshList(const std::filesystem::path& folder)
{
    // A nested call would replace m_entries while the loop below still walks it, so it is dropped.
    if (m_refreshing)
        return;
    m_refreshing = true;
    // The selected and the playing recording are remembered by file name, as row numbers do not
    // survive a new listing: when the file of row 0 is gone, the recording of row 2 comes back as
    // row 1.
    std::string selected;
    if (const int row = m_list.GetFirstSelectedItem(); row >= 0 && row < static_cast<int>(m_entries.size()))
        selected = m_entries[static_cast<std::size_t>(row)].GetPart(recording_part::kFileName);
    std::string playing;
    if (m_playback.playingRow >= 0 && m_playback.playingRow < static_cast<int>(m_entries.size()))
        playing = m_entries[static_cast<std::size_t>(m_playback.playingRow)].GetPart(recording_part::kFileName);

    m_entries = ListRecordings(folder, m_computerName);
    m_list.DeleteAllItems();
    m_playback.playingRow = -1;
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const std::string name = m_entries[k].GetPart(recording_part::kFileName);
        // The row's data is its index in m_entries; rows are added in that order and must stay so,
        // as clicks and painting use the row number directly as the index.
        m_list.AddRow(name, static_cast<std::intptr_t>(k));
        if (name == selected)
            m_list.SelectOnly(static_cast<int>(k));
        // The recording that plays keeps its bar.
        if (!playing.empty() && name == playing)
            m_playback.playingRow = static_cast<int>(k);
    }
    if (!playing.empty() && m_playback.playingRow < 0)
        StopPlayback();
    m_refreshing = false;
}

std::filesystem::path CRecordingsDlg::PathOf(int row) const
{
    // The path is built on m_folder, so RefreshList has to be given that same folder for the rows
    // to be played or deleted. A row outside m_entries makes at() throw; the callers check the
    // range before they get here.
    return m_folder / m_entries.at(static_cast<std::size_t>(row)).GetPart(recording_part::kFileName);
}

void CRecordingsDlg::SetPlayPosition(int position, bool ended)
{
    if (!HasSource()) {
        m_playback.playPosition = 0;
        return;
    }
    // The end counts as the full length, whatever position the player reported with it.
    if (ended)
        position = m_playback.playLength;
    if (m_playback.playingRow < 0)
        return;
    // Kept in a local because StopPlayback resets playingRow, and the row still has to be
    // repainted afterwards.
    const int row = m_playback.playingRow;
    // Reports that repeat the same position cause no repaint.
    const bool changed = position != m_playback.playPosition;
    m_playback.playPosition = position;
    if (ended) {
        StopPlayback();
        m_list.viewport()->update(m_list.GetCellRect(row, 0));
    } else if (changed) {
        m_list.viewport()->update(m_list.GetCellRect(row, 0));
    }
}

void CRecordingsDlg::StopPlayback()
{
    if (m_playback.playingRow < 0)
        return;
    const int row = m_playback.playingRow;
    // Cleared before the player is told to stop: a progress report sent from within Stop then
    // finds no playing row and returns, instead of coming back here a second time.
    m_playback.playingRow = -1;
    if (m_player != nullptr)
        m_player->Stop();
    m_list.viewport()->update(m_list.GetCellRect(row, 0));
}

std::intptr_t CRecordingsDlg::OnNotify(int controlId, controls::NotifyHeader& header)
{
    if (controlId != kListId)
        return 0;
    // A header that comes with kListId is read as part of a ListNotify, so a caller of OnNotify
    // must pass one for that id.
    const auto& notify = reinterpret_cast<const controls::ListNotify&>(header);
    if (header.code == controls::NM_CLICK)
        OnRowClick(notify.item);
    else if (header.code == controls::NM_RCLICK)
        OnRowMenu(notify.item);
    return 0;
}

void CRecordingsDlg::OnRowClick(int row)
{
    if (!HasSource())
        return;
    // A click during playback always stops it first. While row 2 plays, a click on row 2 only
    // stops it, one on row 4 stops it and starts row 4, and one outside the rows (-1) only stops
    // it.
    if (m_playback.playingRow >= 0) {
        const bool same = row == m_playback.playingRow;
        StopPlayback();
        if (same)
            return;
    }
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    std::string error;
    // A negative length means that playback did not start; error may then hold the reason.
    const int length = m_player->Play(PathOf(row), error);
    if (length < 0) {
        ShowNotice(error.empty() ? std::string("The recording cannot be played.") : error);
        return;
    }
    // Set only after Play succeeded. Until then playingRow is -1, so a failed start leaves no row
    // marked as playing and a report made during Play is ignored.
    m_playback = {row, length, 0};
    m_list.viewport()->update(m_list.GetCellRect(row, 0));
}

void CRecordingsDlg::OnRowMenu(int row)
{
    if (!HasSource() || row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    std::vector<MenuItem> items{{kMenuPlay, m_playback.playingRow >= 0 ? "Stop" : "Play"},
                                {kMenuExplore, "Explore"},
                                {kMenuDelete, "Delete"}};
    // Without settings, or with no editor configured, the Edit entry is left out of the menu.
    const std::string editor = m_services.settings != nullptr
                                   ? m_services.settings->GetString("AudioStreaming", "ExtWaveEditorPath", "")
                                   : std::string();
    if (!editor.empty())
        items.push_back({kMenuEdit, "Edit"});

    QRect rowRect = m_list.GetCellRect(row, 0);
    rowRect.setLeft(0);
    rowRect.setRight(m_list.viewport()->width() - 1);
    // The anchor covers the full row width in screen coordinates, as the menu is placed
    // independently of the list.
    const QRect onScreen(m_list.viewport()->mapToGlobal(rowRect.topLeft()), rowRect.size());
    // 0 stands for no choice. The commands start at 1, so a cancelled menu falls through to the
    // default case.
    int chosen = 0;
    if (m_menuRunner) {
        chosen = m_menuRunner(items, onScreen);
    } else {
        CButtonMenuDlg menu(this);
        const std::string face = KeypadFace(m_services);
        const bool rtl = m_services.settings != nullptr && m_services.settings->GetInt("GUI", "RtlLayout", 0) != 0;
        menu.SetAnchorRect(onScreen);
        menu.SetLayout(false, false, true, true, rtl, true, true);
        menu.ResetItems(kMessageButtonImageId, kMessageButtonMaskId, kMessageButtonCellWidth, kMessageButtonCellHeight,
                        0x646464);
        menu.SetCancelButton(kMessageButtonImageId, kMessageButtonMaskId, 0, 1, true, "Cancel");
        const ButtonMenuFont font{-13, 900, -11, 700, face, AppColour(m_services, 5)};
        for (const MenuItem& item : items)
            menu.AddItemEx(item.command, 0, 1, item.text, AppColour(m_services, 5), font);
        if (menu.DoModal() == 1)
            chosen = menu.GetChosenCommand();
    }

    // The path is fixed before the question is asked, so the file named there is the one removed,
    // even if the list is refreshed while the question is open.
    const std::filesystem::path path = PathOf(row);
    switch (chosen) {
    case kMenuPlay:
        OnRowClick(row);
        break;
    case kMenuExplore:
        // Opens the folder; the row's file is not passed on.
        OpenWithDesktop(m_folder, this);
        break;
    case kMenuDelete: {
        const std::string question = "Do you really want to delete this file?";
        const std::string shownPath = platform::QuotableText(path.string());
        const bool yes = m_confirm ? m_confirm(question, shownPath)
                                   : RtfMessageBox(question, shownPath, MB_YESNO, this, kErrorTextColour,
                                                   kErrorBackColour, "Tahoma") == IDYES;
        if (!yes)
            break;
        // Playback ends before the removal, since Windows can refuse to delete a file that is
        // still open.
        if (row == m_playback.playingRow)
            StopPlayback();
        std::error_code error;
        // With the error_code overload a failure does not throw. The result is also false when the
        // file was already gone, so that case shows the notice too. The list is read again either
        // way, which drops rows whose files no longer exist.
        if (!std::filesystem::remove(path, error))
            ShowNotice("The file could not be deleted: " + shownPath);
        RefreshList(m_folder);
        break;
    }
    case kMenuEdit:
        // The path is passed as one argument, so spaces in it need no quoting. The whole setting
        // is taken as the program, so it cannot hold arguments of its own.
        if (!QProcess::startDetached(QString::fromStdString(editor), {QString::fromStdString(path.string())}))
            ShowNotice("The audio editor could not be started: " + editor);
        break;
    default:
        break;
    }
}

void CRecordingsDlg::ShowNotice(const std::string& text)
{
    if (m_notify)
        m_notify(text);
    else
        RtfMessageBox(text, std::nullopt, MB_ICONEXCLAMATION, this, kErrorTextColour, kErrorBackColour, "Tahoma");
}

void CRecordingsDlg::PaintRow(QPainter& painter, const QRect& whole, int row, bool selected, bool focused)
{
    // RefreshList replaces m_entries before it empties the list, so a repaint in between can ask
    // for a row that has no entry any more.
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    const QRect rect = whole.adjusted(3, 2, -3, -2);
    // The view is made for the width of the inset rectangle, which is also where its progressWidth
    // is measured from.
    const RecordingRowView view =
        MakeRecordingRowView(m_entries[static_cast<std::size_t>(row)], row, m_playback, rect.width());
    const QColor rowColour = ColorFromColorRef(AppColour(m_services, 4));
    const QColor selectedColour = ColorFromColorRef(AppColour(m_services, 13));
    const QColor progressColour = ColorFromColorRef(kProgressColour);
    // On the light selected and progress backgrounds the texts are dark.
    const bool light = view.playing || selected;
    const QColor textColour = ColorFromColorRef(AppColour(m_services, light ? 5 : 6));

    painter.save();
    painter.fillRect(whole, rowColour);
    // Playing wins over selected. The bar is painted over the selection colour, so the part still
    // to be played keeps that colour.
    if (view.playing) {
        painter.fillRect(rect, selectedColour);
        painter.fillRect(QRect(rect.left(), rect.top(), view.progressWidth, rect.height()), progressColour);
        m_lastDrawnPlayingRow = row;
    } else if (selected) {
        // A row that is still selected after its playback stays filled with the progress colour,
        // also when it was stopped early. This lasts until another row is drawn as playing.
        painter.fillRect(rect, row == m_lastDrawnPlayingRow ? progressColour : selectedColour);
    }
    if (focused || view.playing) {
        painter.setPen(QPen(textColour, 1, Qt::DotLine));
        // A pen of one pixel draws an outline one pixel wider and higher than the rectangle, hence
        // the -1 to stay inside it.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setPen(QPen(ColorFromColorRef(AppColour(m_services, 6)), 1));
    // Drawn on the outer rectangle, 2 pixels below the inset one, so the row's fill does not hide
    // the dividing line.
    painter.drawLine(whole.left(), whole.bottom(), whole.right(), whole.bottom());

    const QRect upper(rect.left() + 4, rect.top(), rect.width() - 8, rect.height() / 2);
    // The lower half takes the remainder of an odd height, so no pixel row is lost between the
    // two.
    const QRect lower(rect.left() + 4, rect.top() + rect.height() / 2, rect.width() - 8,
                      rect.height() - rect.height() / 2);
    painter.setFont(m_bold);
    painter.setPen(textColour);
    const QString title = QFontMetrics(m_bold).elidedText(ToQString(view.title), Qt::ElideRight, upper.width());
    painter.drawText(upper, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter.setFont(m_normal);
    painter.setPen(ColorFromColorRef(AdjustColorLightness(kLowerTextBase, 72)));
    painter.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(view.timeText));
    painter.drawText(lower, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(view.duration));

    // With an inset height of 41 the box starts (41 - 15) / 2 = 13 pixels down. The image offset
    // is then (15 - 20) / 2 = -2, so the image begins 2 pixels above the box and ends 3 below it.
    const QRect box(rect.right() - kQualityBoxGap - kQualityBox.width(),
                    rect.top() + (rect.height() - kQualityBox.height()) / 2, kQualityBox.width(), kQualityBox.height());
    // The image is taller than its box: centred on it.
    if (view.qualityImage >= 0 && m_qualityImages)
        m_qualityImages->Draw(painter, view.qualityImage,
                              QPoint(box.left(), box.top() + (box.height() - kQualityImage.height()) / 2));
    if (view.stereoGlyph) {
        // QFontInfo tells which font is really used, m_glyph which one was asked for. They differ
        // when FontAwesome is not installed, and the private-use character below would have no
        // proper shape in a substitute font.
        if (QFontInfo(m_glyph).family() == m_glyph.family()) {
            painter.setFont(m_glyph);
            painter.setPen(textColour);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString(QChar(0xF0E6)));
        } else {
            // The row colour serves as fill, to hide the covered part of the back bubble.
            DrawStereoMark(painter, box, textColour, rowColour);
        }
    }
    painter.restore();
}
