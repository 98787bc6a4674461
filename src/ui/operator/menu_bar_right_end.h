#pragma once
// A click in the rightmost 175 pixels of the main window's menu bar runs a
// command (the System Monitor) after the menu bar has handled the click itself.
#include <QObject>

#include <functional>

class QMenuBar;

class CMenuBarRightEnd : public QObject {
public:
    static constexpr int kWidth = 175;

    // Watches the menu bar's clicks for as long as both live.
    CMenuBarRightEnd(QMenuBar& menuBar, std::function<void()> onClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar& m_menuBar;
    std::function<void()> m_onClick;
};
