/*
 * Shows a line's two level meters, with or without a scale, as a panel inside its owner. Create
 * binds the meters and turns the dialog into a child widget, and OnInitDialog loads the images and
 * sets the ranges. After that the owner feeds it: UpdateLevels moves the bars, UpdateState sets
 * the background and the symbol, and SetScaleSet picks the labels that OnEraseBkgnd draws. The
 * scale images must be loaded before the meters are laid out, because the meter width depends on
 * the label width.
 */
#include "ui/operator/mt2_level_dlg.h"

#include "app/ui/current_resources.h"
#include "controls/drawing/bitmap_resample.h"
#include "ui/operator/line_level_meters.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

CMt2LevelDlg::CMt2LevelDlg(QWidget* parent, platform::gui::COLORREF background)
    : CBDialog(kTemplateId, parent), m_meterA(nullptr), m_meterB(nullptr), m_initialBackground(background)
{
    // A panel inside its owner: Enter and Escape never close it.
    m_closeLocked = true;
    m_meterA.SetBitmapSource(CurrentResourceLibrary);
    m_meterB.SetBitmapSource(CurrentResourceLibrary);
}

CMt2LevelDlg::~CMt2LevelDlg() = default;

bool CMt2LevelDlg::Create(unsigned templateId, QWidget* parent)
{
    // The tile template goes without a scale; the flag is set before the window is made, so that
    // no paint can draw one.
    if (templateId == kTileTemplateId)
        m_drawScale = 0;
    BindControl(kMeterAId, &m_meterA);
    BindControl(kMeterBId, &m_meterB);
    if (!CBDialog::Create(templateId, parent))
        return false;
    // Makes the dialog an ordinary child widget instead of a window of its own. Qt hides a widget
    // whose window flags or parent change, so the panel has to be shown afterwards.
    setWindowFlags(Qt::Widget);
    setParent(parent);
    return true;
}

bool CMt2LevelDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetMeterBitmaps(m_meterA);
    SetMeterBitmaps(m_meterB);
    m_meterA.LoadSymbolImages(kSymbolBitmap, kSymbolWidth, kSymbolInput);
    m_meterB.LoadSymbolImages(kSymbolBitmap, kSymbolWidth, kSymbolNone);
    LoadScaleImages();
    m_meterA.SetRange(kMinimumLevel, kMaximumLevel);
    m_meterB.SetRange(kMinimumLevel, kMaximumLevel);
    // Both meters start at the no-level value until UpdateLevels is called with a unit.
    m_meterA.SetLevel(kNoMeterLevel);
    m_meterB.SetLevel(kNoMeterLevel);
    SetBackgroundColor(m_initialBackground, 0, 15);
    LayoutMeters();
    return true;
}

void CMt2LevelDlg::SetMeterBitmaps(CBmpLevelIndicator& meter)
{
    meter.SetBitmaps(false, true, kUnlitBitmap, kLitBitmap, 1, 0, 0, 0, 0);
}

void CMt2LevelDlg::LoadScaleImages()
{
    const QImage strip = CurrentResourceLibrary().Bitmap(kScaleBitmap);
    // Without the strip m_scaleImages stays empty and the panel is painted without a scale.
    if (strip.isNull())
        return;
    CDpiScaler dpi = ScreenDpi();
    // The width is scaled for one image and then multiplied by the count, so the resized strip
    // still divides into equal images of whole pixels.
    const int width = dpi.ScaleX(strip.width() / kScaleImageCount);
    const int height = dpi.ScaleY(strip.height());
    QImage scaled = strip;
    if (width * kScaleImageCount != strip.width() || height != strip.height())
        scaled = ResizeBitmap(strip, width * kScaleImageCount, height, false);
    m_scaleWidth = width;
    m_scaleHeight = height;
    m_scaleImages = std::make_unique<controls::ImageList>(QSize(width, height));
    // Black is the mask colour, so the background shows through around the labels.
    m_scaleImages->AddMasked(scaled, 0x000000);
}

void CMt2LevelDlg::SetScaleSet(std::uint8_t set)
{
    if (set == m_scaleSet)
        return;
    m_scaleSet = set;
    update();
}

void CMt2LevelDlg::UpdateLevels(const CQx4* unit, int line)
{
    // Without a unit the meters keep the levels they last had.
    if (unit == nullptr)
        return;
    const LineMeterLevels levels = GetLineMeterLevels(*unit, line);
    m_meterB.SetLevel(levels.meterB);
    m_meterA.SetLevel(levels.meterA);
}

void CMt2LevelDlg::UpdateState(const CQx4* unit, int line, platform::gui::COLORREF colour)
{
    // The colour is handled before the unit is checked, so a panel without a unit still follows
    // its owner's background.
    if (colour != GetBackgroundColor()) {
        SetBackgroundColor(colour, 0, 15);
        ++m_backgroundRepaints;
        update();
    }
    if (unit == nullptr)
        return;
    // The tile refreshes its lines on many of its unit's changes: the meter
    // repaints only when its symbol changes.
    const int symbol = GetLineStateSymbol(*unit, line);
    if (symbol == m_meterB.SymbolImage())
        return;
    m_meterB.SetSymbolImage(symbol);
    m_meterB.update();
}

bool CMt2LevelDlg::OnEraseBkgnd(QPainter& painter)
{
    CBDialog::OnEraseBkgnd(painter);
    // The list of drawn labels is rebuilt on each paint and stays empty when no scale is drawn.
    m_drawnScale.clear();
    const QWidget* const row = GetDlgItem(kScaleId);
    if (m_drawScale == 0 || !m_scaleImages || row == nullptr)
        return true;
    // Centres the labels vertically in the template's scale row: a row at y 40 with height 20 and
    // images 12 high give a top of 44.
    const int top = row->y() + (row->height() - m_scaleHeight) / 2;
    for (const ScaleLabel& label : PlaceScaleLabels(width(), m_scaleWidth, m_scaleSet)) {
        m_scaleImages->Draw(painter, label.image, QPoint(row->x() + label.x, top));
        m_drawnScale.push_back(label.image);
    }
    return true;
}

void CMt2LevelDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    // A resize before the window is made is skipped; OnInitDialog does the first layout.
    if (HasHandle())
        LayoutMeters();
}

void CMt2LevelDlg::LayoutMeters()
{
    // Four equal steps between the first and the last label's place, with or
    // without a scale drawn, so that a tile's meters end where a scaled
    // panel's do; the template places their left edge.
    const int meterWidth = LevelMeterWidth(width(), m_scaleWidth, ScreenDpi().DpiX());
    // Both meters get the height of meter A, while each keeps its own position.
    const int meterHeight = m_meterA.height();
    m_meterA.setGeometry(m_meterA.x(), m_meterA.y(), meterWidth, meterHeight);
    m_meterB.setGeometry(m_meterB.x(), m_meterB.y(), meterWidth, meterHeight);
    SetMeterBitmaps(m_meterA);
    SetMeterBitmaps(m_meterB);
}
