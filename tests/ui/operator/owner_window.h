#pragma once
// A window that keeps the commands its child windows post or send to it.
#include "app/ui/b_dialog.h"

#include <cstdint>
#include <vector>

namespace windowtest {

class OwnerWindow : public CBDialog {
public:
    using CBDialog::CBDialog;
    std::vector<std::uint32_t> commands;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override
    {
        commands.push_back(id);
        CBDialog::OnCommand(id, param);
    }
};

} // namespace windowtest
