// The overview of the unit slots: tiles, pages, tabs and their health images.
#include "ui/operator/multi_control_overview_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/current_resources.h"
#include "controls/buttons/image_list.h"
#include "registers/qx4_config_base.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/alarm_state.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/tile_view.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>

namespace {

// Application colour 2, behind the tiles.
constexpr platform::gui::COLORREF kOverviewBackground = 0x424242;
constexpr int kTabImageSide = 16;

} // namespace

CMultiControlOverviewDlg::CMultiControlOverviewDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices,
                                                   platform::Window* mainWindow)
    : CBDialog(kTemplateId, parent),
      m_gui(gui),
      m_unitServices(std::move(unitServices)),
      m_mainWindow(mainWindow),
      m_tabs(nullptr)
{
    m_closeLocked = true;
    m_connectStep.setSingleShot(true);
    QObject::connect(&m_connectStep, &QTimer::timeout, this, [this] { ConnectNext(); });
    // No exact moment is needed: its ticks fall in with the blink's, on whole
    // half seconds, so that the window's thread wakes once for both.
    m_pageRefresh.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_pageRefresh, &QTimer::timeout, this, [this] { RefreshPageImages(); });
}

CMultiControlOverviewDlg::~CMultiControlOverviewDlg()
{
    TearDown();
}

bool CMultiControlOverviewDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(kOverviewBackground);
    m_tabs.setParent(this);
    m_tabs.setObjectName(QStringLiteral("PageTabs"));
    m_tabs.m_backgroundColour = kOverviewBackground;
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    auto images = std::make_shared<controls::ImageList>(QSize(kTabImageSide, kTabImageSide));
    images->Add(resources.Bitmap(kTabImagesId), resources.Bitmap(kTabMaskId));
    m_tabs.SetImageList(std::move(images));
    QObject::connect(&m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            ShowPage(static_cast<int>(m_tabs.GetItemData(index)));
    });
    LayoutTiles();
    return true;
}

void CMultiControlOverviewDlg::TearDown()
{
    m_pageRefresh.stop();
    m_connectStep.stop();
    m_toConnect.clear();
    // Each tile closes its unit's link and takes its unit along.
    for (auto& tile : m_tiles)
        tile.reset();
    m_selected = -1;
}

PixelSize CMultiControlOverviewDlg::WorkArea() const
{
    const QWidget* top = window();
    const QScreen* screen =
        top != nullptr && top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {1024, 768};
    const QRect available = screen->availableGeometry();
    return LayoutWorkArea({available.width(), available.height()}, static_cast<int>(screen->logicalDotsPerInchX()),
                          static_cast<int>(screen->logicalDotsPerInchY()));
}

void CMultiControlOverviewDlg::LayoutTiles()
{
    std::array<bool, kSlotCount> remake{};
    remake.fill(true);
    Relayout(remake, false);
}

void CMultiControlOverviewDlg::RelayoutChangedSlots(const std::vector<int>& changedSlots)
{
    std::array<bool, kSlotCount> remake{};
    for (const int slot : changedSlots) {
        if (slot >= 0 && slot < kSlotCount)
            remake[static_cast<std::size_t>(slot)] = true;
    }
    Relayout(remake, true);
}

void CMultiControlOverviewDlg::Relayout(const std::array<bool, kSlotCount>& remake, bool keepSelection)
{
    const int previousSelection = keepSelection ? m_selected : -1;
    m_pageRefresh.stop();
    m_connectStep.stop();
    m_connectOrder.clear();
    CProfileStorage* const settings = m_gui.settings;
    OverviewSettings overview;
    if (settings != nullptr) {
        overview = ReadOverviewSettings(*settings);
    } else {
        overview.used[0] = true;
    }
    // A tile whose link changed, or whose slot is no longer used, closes its
    // unit's link and takes its unit along; the others stay connected.
    std::array<bool, kSlotCount> kept{};
    for (std::size_t slot = 0; slot < m_tiles.size(); ++slot) {
        kept[slot] = m_tiles[slot] != nullptr && !remake[slot] && overview.used[slot];
        if (!kept[slot])
            m_tiles[slot].reset();
    }
    // A kept unit that had not been connected yet still waits for its turn.
    std::erase_if(m_toConnect, [&](int slot) { return !kept[static_cast<std::size_t>(slot)]; });
    const int resolution = settings != nullptr ? settings->GetInt("GUI", "Resolution", 3) : 3;
    const PixelSize custom{settings != nullptr ? settings->GetInt("GUI", "CustomWidth", 1024) : 1024,
                           settings != nullptr ? settings->GetInt("GUI", "CustomHeight", 768) : 768};
    const PixelSize target = TargetWindowSize(resolution, custom, WorkArea());
    m_layout = LayOutSlots(overview);

    m_tabs.blockSignals(true);
    m_tabs.DeleteAllItems();
    for (const PageTab& tab : m_layout.tabs)
        m_tabs.InsertItem(m_tabs.GetItemCount(), tab.text, 0, tab.page);
    // The tab row's height once it holds its tabs (an empty bar has none).
    const int tabHeight = std::max(m_tabs.sizeHint().height(), kTabImageSide + 6);
    const PixelSize area = TileArea(target, m_frame, m_reservedWidth, m_layout.tabsShown, tabHeight);
    m_tabs.setGeometry(0, 0, std::max(0, area.width), tabHeight);
    m_tabs.setVisible(m_layout.tabsShown);
    m_tabs.SetCurSel(0);
    m_tabs.blockSignals(false);
    m_currentPage = 0;

    const int top = m_layout.tabsShown ? tabHeight : 0;
    const int dpiY = ScreenDpi().DpiY() > 0 ? ScreenDpi().DpiY() : 96;
    // Every used slot gets its tile: the selection is known before the tiles connect.
    m_selected = previousSelection >= 0 && overview.used[static_cast<std::size_t>(previousSelection)]
                     ? previousSelection
                     : m_layout.selected;
    for (const TilePlace& place : m_layout.tiles) {
        const TileRectangle r = GetTileRect(place.position, m_layout.totalPlaces, area.width, area.height,
                                            m_layout.pageSize, m_layout.columns, m_layout.lines, dpiY);
        auto& tile = m_tiles[static_cast<std::size_t>(place.slot)];
        const bool made = !tile;
        if (!made) {
            tile->MoveToPlace(place.position, place.checker);
        } else {
            tile = std::make_unique<CVavezevuSystemDlg>(this, m_gui, m_unitServices);
            // A child window of the overview, drawn with it.
            tile->setWindowFlags(Qt::Widget);
            tile->SetSlot(place.slot);
            tile->SetPosition(place.position);
            tile->SetChecker(place.checker);
            tile->SetMainWindow(m_mainWindow);
            tile->SetConnectOnInit(false);
            tile->SetBlinkTimerFactory(m_blinkTimerFactory);
            tile->SetPlacedSize({r.right - r.left, r.bottom - r.top});
            // Its grid and level panels wait until its unit is connecting (below).
            tile->SetContentDeferred(true);
            tile->Create(CVavezevuSystemDlg::kTemplateId, this);
        }
        tile->setGeometry(r.left, r.top + top, r.right - r.left, r.bottom - r.top);
        if (made) {
            tile->SetSelected(place.slot == m_selected);
            ConnectWhileInitialising(place.slot);
            HandleEarlyLinkUps();
        }
    }
    std::sort(m_toConnect.begin(), m_toConnect.end());
    for (CVavezevuSystemDlg* const tile : Tiles())
        tile->SetSelected(tile->GetSlot() == m_selected);
    // The units' link-ups run while the tiles of the first page make their
    // content; the tiles of the other pages make theirs when first shown.
    ShowPage(0);
    HandleEarlyLinkUps();
    resize(std::max(0, area.width), std::max(0, area.height + top));
    if (m_sizeMainWindow)
        m_sizeMainWindow(target);
    RefreshPageImages();
    if (m_layout.tabsShown)
        m_pageRefresh.start(static_cast<int>(kPageTimerMs));
    // The units still waiting connect in slot order, as many a turn of the event loop as fit its slice.
    if (!m_toConnect.empty())
        m_connectStep.start(0);
}

void CMultiControlOverviewDlg::ConnectWhileInitialising(int slot)
{
    // A link that opens without waiting starts its link-up while the tiles
    // after it are built; the units still connect in slot order, so once one
    // waits for its turn, every later one does too.
    const bool earlierWaits = std::any_of(m_toConnect.begin(), m_toConnect.end(), [slot](int s) { return s < slot; });
    CVavezevuSystemDlg* const tile = Tile(slot);
    if (tile == nullptr || earlierWaits || !OpensWithoutWaiting(tile->SlotInterfaceType())) {
        m_toConnect.push_back(slot);
        return;
    }
    m_connectOrder.push_back(slot);
    tile->ConnectUnit();
}

void CMultiControlOverviewDlg::HandleEarlyLinkUps()
{
    // The event loop does not turn while the later tiles are built: the tiles
    // made so far take up what their units received, so a unit whose link came
    // up starts its settle time now, not once the whole window is built.
    for (const int slot : m_connectOrder) {
        CVavezevuSystemDlg* const tile = Tile(slot);
        const CKplBase* const unit = tile != nullptr ? tile->GetUnit() : nullptr;
        if (unit != nullptr && unit->GetConnectionState() == CKplBase::kStateNoConnection)
            tile->HandleQueuedTelegrams();
    }
}

void CMultiControlOverviewDlg::ConnectNext()
{
    // As many units as fit a short slice of this turn: opening a link takes
    // far less than a turn of a loop that also repaints the tiles.
    const auto sliceEnd = std::chrono::steady_clock::now() + kConnectSlice;
    while (!m_toConnect.empty()) {
        const int slot = m_toConnect.front();
        m_toConnect.erase(m_toConnect.begin());
        if (CVavezevuSystemDlg* const tile = Tile(slot)) {
            m_connectOrder.push_back(slot);
            tile->ConnectUnit();
        }
        if (std::chrono::steady_clock::now() >= sliceEnd)
            break;
    }
    if (!m_toConnect.empty())
        m_connectStep.start(0);
}

CKplBase* CMultiControlOverviewDlg::GetUnit(int slot) const
{
    CVavezevuSystemDlg* const tile = Tile(slot);
    return tile != nullptr ? tile->GetUnit() : nullptr;
}

CVavezevuSystemDlg* CMultiControlOverviewDlg::Tile(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_tiles[static_cast<std::size_t>(slot)].get();
}

std::vector<CVavezevuSystemDlg*> CMultiControlOverviewDlg::Tiles() const
{
    std::vector<CVavezevuSystemDlg*> tiles;
    for (const auto& tile : m_tiles) {
        if (tile)
            tiles.push_back(tile.get());
    }
    return tiles;
}

void CMultiControlOverviewDlg::SelectSlot(int slot, bool notify)
{
    for (CVavezevuSystemDlg* const tile : Tiles())
        tile->SetSelected(tile->GetSlot() == slot);
    const bool changed = slot != m_selected;
    m_selected = slot;
    if (changed && notify && m_mainWindow != nullptr)
        m_mainWindow->Handle().SendCommand(kSelectedNotification, slot);
}

void CMultiControlOverviewDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kSelectedNotification) {
        // A tile was clicked.
        SelectSlot(static_cast<int>(param), true);
        return;
    }
    CBDialog::OnCommand(id, param);
}

void CMultiControlOverviewDlg::ShowPage(int page)
{
    m_currentPage = page;
    for (const TilePlace& place : m_layout.tiles) {
        if (CVavezevuSystemDlg* const tile = Tile(place.slot))
            ShowTile(*tile, IsOnPage(place.position, page, m_layout.pageSize));
    }
}

void CMultiControlOverviewDlg::RefreshPageImages()
{
    std::vector<SlotHealth> health;
    for (const TilePlace& place : m_layout.tiles) {
        CKplBase* const unit = GetUnit(place.slot);
        if (unit == nullptr)
            continue;
        health.push_back({place.position, unit->IsConnectedAndSynchronised(),
                          unit->GetAlarmState().IsAnySystemAlarmPending(true),
                          unit->GetAlarmState().IsAnySystemAlarmPending(false)});
    }
    for (int index = 0; index < m_tabs.GetItemCount(); ++index) {
        const int image = PageHealthImage(health, static_cast<int>(m_tabs.GetItemData(index)), m_layout.pageSize);
        if (m_tabs.GetItemImage(index) != image)
            m_tabs.SetItemImage(index, image);
    }
}

void CMultiControlOverviewDlg::ShowPageTiles(bool windowShown)
{
    for (const TilePlace& place : m_layout.tiles) {
        if (CVavezevuSystemDlg* const tile = Tile(place.slot))
            ShowTile(*tile, windowShown && IsOnPage(place.position, m_currentPage, m_layout.pageSize));
    }
}

void CMultiControlOverviewDlg::ShowTile(CVavezevuSystemDlg& tile, bool visible)
{
    // A tile first shown gets its content while still hidden, so it shows finished.
    if (visible)
        tile.EnsureContent();
    tile.setVisible(visible);
}

void CMultiControlOverviewDlg::CentreErrorInfos()
{
    for (CVavezevuSystemDlg* const tile : Tiles())
        tile->CentreNoConnectionInfo();
}

void CMultiControlOverviewDlg::RefreshAllLines()
{
    for (CVavezevuSystemDlg* const tile : Tiles())
        tile->RefreshLines();
}

bool CMultiControlOverviewDlg::IsHdCallAvailable() const
{
    for (CVavezevuSystemDlg* const tile : Tiles()) {
        const auto* const qx4 = dynamic_cast<const CQx4*>(tile->GetUnit());
        if (qx4 == nullptr || !qx4->IsConnectedAndSynchronised() || qx4->GetQx4ConfigBase() == nullptr)
            continue;
        const CQx4ConfigBase& config = *qx4->GetQx4ConfigBase();
        if (ConfigurationAllowsHdCalls(static_cast<int>(config.lineInterface.GetValue()),
                                       config.isdnProtocol.GetWord()))
            return true;
    }
    return false;
}

void CMultiControlOverviewDlg::RelabelTabs()
{
    if (m_gui.settings == nullptr)
        return;
    const OverviewSettings settings = ReadOverviewSettings(*m_gui.settings);
    for (int index = 0; index < m_tabs.GetItemCount(); ++index)
        m_tabs.setTabText(index, QString::fromStdString(PageTabText(settings, index)));
}
