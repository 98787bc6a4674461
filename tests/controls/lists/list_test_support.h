#pragma once
// The window a list lives in during a test: it receives the list's commands
// (posted or sent) and notifications as a dialog would, and keeps them in order.
#include "controls/lists/list_notify.h"
#include "platform/window.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class ListParent : public QWidget, public platform::Window, public controls::NotifyTarget {
public:
    struct Command {
        std::uint32_t id;
        std::intptr_t param;
    };
    ListParent();

    // Lets posted commands arrive.
    void DeliverPosted();
    // The ids of the commands received so far, posted ones included.
    std::vector<std::uint32_t> CommandIds();
    // The codes of the notifications received so far.
    std::vector<int> NotifyCodes() const;

    std::vector<Command> commands;
    std::vector<controls::ListNotify> notifications; // row fields filled for row notifications

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;
};

// Saves the widget's picture as screenshots/<name>.png beside the test executable.
std::string SaveListScreenshot(QWidget& widget, const std::string& name);

} // namespace testsupport
