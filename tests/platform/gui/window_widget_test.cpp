// A widget that is also a platform window: commands and timers arrive while the
// GUI loop runs, and pumped waits work inside a modal dialog.
#include "platform/window.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class CommandWidget : public QWidget, public platform::Window {
public:
    std::vector<std::uint32_t> commands;
    std::vector<std::intptr_t> params;
    int ticks = 0;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override
    {
        commands.push_back(id);
        params.push_back(param);
    }
    void OnTimer(std::uint32_t id) override
    {
        if (id == 7 && ++ticks == 3)
            KillTimer(7);
    }
};

TEST(WidgetWindow, ReceivesCommandsFromAnotherThreadInOrderAndTimersById)
{
    CommandWidget widget;
    widget.show();
    const platform::WindowHandle handle = widget.Handle();
    std::thread poster([handle] {
        for (std::uint32_t id = 40006; id < 40010; ++id)
            handle.PostCommand(id, static_cast<std::intptr_t>(id) * 2);
    });
    poster.join();
    ASSERT_TRUE(widget.SetTimer(7, 5));

    EXPECT_TRUE(platform::PumpFor(5s, [&] { return widget.commands.size() == 4 && widget.ticks == 3; }));
    EXPECT_EQ(widget.commands, (std::vector<std::uint32_t>{40006, 40007, 40008, 40009}));
    EXPECT_EQ(widget.params.back(), 80018);
    EXPECT_FALSE(widget.HasTimer(7));
    EXPECT_EQ(widget.ticks, 3);
}

TEST(WidgetWindow, SendFromAnotherThreadRunsTheHandlerWhileAModalDialogRuns)
{
    CommandWidget widget;
    QDialog dialog;
    std::atomic<bool> sent{false};
    std::thread sender;
    QTimer::singleShot(0, &dialog, [&] { sender = std::thread([&] { sent = widget.Handle().SendCommand(1731, 5); }); });
    // The modal loop serves the window; the dialog closes once the command arrived.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&] {
        if (!widget.commands.empty())
            dialog.accept();
    });
    closer.start(5);
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(widget.commands, std::vector<std::uint32_t>{1731});
}

TEST(WidgetWindow, PumpUntilInsideARunningModalDialogServesWindowsAndReturns)
{
    CommandWidget widget;
    QDialog dialog;
    bool pumped = false;
    bool pumpedForTimeout = true;
    QTimer::singleShot(0, &dialog, [&] {
        // A handler of the modal dialog waits, pumping, for a command from a worker.
        std::thread worker([handle = widget.Handle()] {
            std::this_thread::sleep_for(20ms);
            handle.PostCommand(40007);
        });
        pumped = platform::PumpFor(5s, [&] { return !widget.commands.empty(); });
        worker.join();
        // A wait that times out returns false, and the dialog is still running.
        pumpedForTimeout = platform::PumpFor(30ms, [] { return false; });
        dialog.accept();
    });
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(pumped);
    EXPECT_FALSE(pumpedForTimeout);
    EXPECT_EQ(widget.commands, std::vector<std::uint32_t>{40007});
}

TEST(WidgetWindow, PostingToADestroyedWidgetIsHarmless)
{
    platform::WindowHandle handle;
    {
        CommandWidget widget;
        handle = widget.Handle();
        EXPECT_TRUE(handle.PostCommand(1)); // queued, then dropped with the widget
    }
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(handle.PostCommand(2));
    EXPECT_FALSE(platform::PumpFor(20ms, [] { return false; }));
}

} // namespace
