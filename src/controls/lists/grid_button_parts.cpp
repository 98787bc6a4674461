// The console look of button parts (see grid_button_parts.h).
#include "controls/lists/grid_button_parts.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// The top and bottom colours are the ends of a vertical gradient; the rim is the one-pixel
// outline.
struct PanelLook {
    QColor top;
    QColor bottom;
    QColor rim;
    QColor highlight; // the bevel's upper line
};

// State 1 and every number not listed share the default look. State 5 differs from it only in the
// rim colour.
PanelLook LookOf(int state)
{
    switch (state) {
    case 2: // hot
        return {QColor(0x4A, 0x4F, 0x55), QColor(0x30, 0x33, 0x37), QColor(0x7A, 0x86, 0x92), QColor(0x6A, 0x70, 0x76)};
    case 3: // pushed: darker, lit rim
        return {QColor(0x1A, 0x1C, 0x1E), QColor(0x2A, 0x2D, 0x30), QColor(0xE0, 0x9A, 0x20), QColor(0x14, 0x14, 0x14)};
    case 4: // disabled
        return {QColor(0x2A, 0x2A, 0x2A), QColor(0x2A, 0x2A, 0x2A), QColor(0x3C, 0x3C, 0x3C), QColor(0x2A, 0x2A, 0x2A)};
    case 5: // default button
        return {QColor(0x42, 0x46, 0x4B), QColor(0x2B, 0x2D, 0x30), QColor(0x4C, 0x8C, 0xC8), QColor(0x5C, 0x61, 0x66)};
    default:
        return {QColor(0x42, 0x46, 0x4B), QColor(0x2B, 0x2D, 0x30), QColor(0x14, 0x15, 0x16), QColor(0x5C, 0x61, 0x66)};
    }
}

// Needs more than two pixels each way, since the highlight runs one pixel inside the rim.
void DrawPanel(QPainter& painter, const QRect& rect, int state)
{
    if (rect.width() <= 2 || rect.height() <= 2)
        return;
    const PanelLook look = LookOf(state);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0.0, look.top);
    fill.setColorAt(1.0, look.bottom);
    painter.fillRect(rect, fill);
    painter.setPen(look.highlight);
    painter.drawLine(rect.left() + 1, rect.top() + 1, rect.right() - 1, rect.top() + 1);
    painter.setPen(look.rim);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so the rectangle is shrunk by one to keep the rim inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// A check box as a small lamp: dark when unchecked, lit green when checked.
void DrawCheckLamp(QPainter& painter, const QRect& rect, int state)
{
    const bool checked = state >= 5 && state <= 8;
    // Checked states lie four above their unchecked counterparts, so state 7 (checked, pushed) is
    // drawn with panel look 3.
    const int look = checked ? state - 4 : state; // 1 normal, 2 hot, 3 pushed, 4 disabled
    // The lamp is square, at most 13 pixels, and centred vertically: in a row 20 high it starts 3
    // pixels down.
    const int side = std::min(13, std::min(rect.width(), rect.height()));
    if (side <= 2)
        return;
    const QRect box(rect.left() + 2, rect.top() + (rect.height() - side) / 2, side, side);
    DrawPanel(painter, box, look);
    if (checked) {
        const QColor lamp = look == 4 ? QColor(0x3A, 0x5A, 0x3A) : QColor(0x40, 0xE0, 0x50);
        // The inset leaves a 7 x 7 light in a full-size lamp.
        painter.fillRect(box.adjusted(3, 3, -3, -3), lamp);
    }
}

} // namespace

// DrawPanel changes the pen and brush, so the painter is saved around it. A radio button gets the
// same square lamp as a check box.
void DrawButtonPart(QPainter& painter, const QRect& rect, int part, int state)
{
    painter.save();
    if (part == kButtonPartCheckBox || part == kButtonPartRadio)
        DrawCheckLamp(painter, rect, state);
    else if (part == kButtonPartPush)
        DrawPanel(painter, rect, state);
    else
        DrawPanel(painter, rect, 1);
    painter.restore();
}

int ButtonPartState(int part, unsigned frameState)
{
    // Inactive wins over pushed, and pushed over hot, when several flags are set.
    int state = 1;
    if (frameState & DFCS_INACTIVE)
        state = 4;
    else if (frameState & DFCS_PUSHED)
        state = 3;
    else if (frameState & DFCS_HOT)
        state = 2;
    // Hot and checked gives 2 + 4 = 6. A push button ignores the checked flag, because its state 5
    // means the default button.
    if (part != kButtonPartPush && (frameState & DFCS_CHECKED))
        state += 4;
    return state;
}

void DrawFrameControl(QPainter& painter, const QRect& rect, int type, unsigned state)
{
    if (type == DFC_BUTTON) {
        // DFCS_BUTTONCHECK is 0 and cannot be tested as a bit, so the check box is what remains
        // when neither other flag is set. The push flag wins over the radio flag.
        int part = kButtonPartCheckBox;
        if (state & DFCS_BUTTONPUSH)
            part = kButtonPartPush;
        else if (state & DFCS_BUTTONRADIO)
            part = kButtonPartRadio;
        DrawButtonPart(painter, rect, part, ButtonPartState(part, state));
        return;
    }
    painter.save();
    // Here pushed is tested before inactive, the reverse of ButtonPartState.
    DrawPanel(painter, rect, (state & DFCS_PUSHED) ? 3 : (state & DFCS_INACTIVE) ? 4 : 1);
    painter.restore();
}
