#pragma once
// CChannelsListCtrl: a list that shows, in one column of each row, a strip of
// small state images, one per channel (the channels of a GPIO function or a
// provider). The owning dialog sets plain callbacks that tell which image a
// channel shows, what a label row shows and what a click does. A row whose item
// data is negative is a label row: each channel's label over image 0.
//
// Channels stand 1.5 image widths apart, starting half a width into the cell;
// each group of channelsPerGroup channels adds another half width. A layout
// value below 1 channel per group counts as 1.
//
// The list takes its clicks itself (the parent sees neither NM_CLICK nor
// LVN_COLUMNCLICK, so there is no long-press translation here), and no row can
// be selected.
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/list_image_list.h"

#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>

class QPainter;

// Drawing stages the draw hook is called with.
inline constexpr int CDDS_ITEMPREPAINT = 0x00010001;
inline constexpr int CDDS_ITEMPOSTPAINT = 0x00010002;

class CChannelsListCtrl : public CEasyListCtrl {
public:
    using ChannelClickFn = bool (*)(int row, std::intptr_t itemData, int channel, void* context, int value,
                                    QWidget* parent);
    using ChannelImageFn = int (*)(int row, std::intptr_t itemData, int channel, void* context, int value);
    using ChannelLabelFn = std::string (*)(int row, std::intptr_t itemData, int channel, void* context, int value);
    using CellClickFn = void (*)(int row, std::intptr_t itemData, int subItem, void* context, int value,
                                 QWidget* parent);
    using DrawHookFn = void (*)(int drawStage, QPainter& painter, CChannelsListCtrl& list, int row,
                                std::intptr_t itemData, void* context, int value);

    explicit CChannelsListCtrl(QWidget* parent = nullptr);

    void SetBitmapSource(ListBitmapSource source) { m_bitmapSource = std::move(source); }
    void SetChannelLayout(int channelColumn, int channelCount, int channelsPerGroup);
    // The images from a bitmap (white is transparent), cut to the rectangle's
    // size. The rectangle is kept even when the bitmap does not load.
    bool LoadStateImages(int bitmapId, const QRect& imageRect);
    bool LoadStateImageStrip(const QImage& strip, const QRect& imageRect);
    // Takes the list over; the image rectangle becomes the size of its images.
    void AttachStateImages(ListImageList images);
    // "Arial" at 9 pixels, scaled to the screen.
    void CreateListFont();
    // The face at the height (GDI: negative = character height in pixels); a
    // face the system does not know falls back to a plain sans-serif font.
    void SetListFont(std::string_view faceName, int height, int width);

    // Where a channel's image stands in the cell.
    QRect ChannelRect(int channel, const QRect& cell) const;
    // The hit area of a channel: half a width more, the group's last one wider still.
    QRect ChannelRectEx(int channel, const QRect& cell, bool widenGroupEnd) const;

    int ChannelColumn() const { return channelColumn; }
    int ChannelCount() const { return channelCount; }
    int ChannelsPerGroup() const { return channelsPerGroup; }
    const QRect& ImageRect() const { return imageRect; }
    const QFont& ListFont() const { return listFont; }
    const ListImageList& StateImages() const { return stateImages; }

    // Set by the owning dialog.
    int callbackValue = 0;
    void* callbackContext = nullptr;
    ChannelClickFn channelClick = nullptr;
    ChannelImageFn channelImage = nullptr;
    ChannelLabelFn channelLabel = nullptr;
    CellClickFn cellClick = nullptr;
    DrawHookFn drawHook = nullptr;

protected:
    bool OnReflectedClick(controls::ListNotify& notify) override;
    void OnColumnClick(int column) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void DrawChannels(QPainter& painter, int row, std::intptr_t itemData) const;

    ListImageList stateImages;
    QFont listFont;
    QRect imageRect;
    int channelColumn = -1;
    int channelCount = 0;
    int channelsPerGroup = 4;
    ListBitmapSource m_bitmapSource;
};
