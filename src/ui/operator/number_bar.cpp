// The phone book's number bar.
#include "ui/operator/number_bar.h"

#include "platform/gui/dialog_builder.h"
#include "ui/operator/operator_look.h"

namespace {

// Bitmap resource number that OnInitDialog hands over as the panel background, drawn in the mode
// given by kStretched.
constexpr int kBackgroundBitmap = 10221;
constexpr int kStretched = 2;

} // namespace

CNumberBar::CNumberBar(QWidget* parent, const GuiServices& gui) : CBDialog(kTemplateId, parent), m_gui(gui)
{
    m_closeLocked = true;
    BindControl(kListId, &m_list);
}

CNumberBar::~CNumberBar() = default;

bool CNumberBar::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const OperatorLook look(m_gui);
    SetBackgroundMode(kStretched);
    SetBackgroundBitmap(kBackgroundBitmap, false);
    CDpiScaler dpi = ScreenDpi();
    m_list.ItemFont().SetFaceName(look.Face());
    m_list.ItemFont().SetHeight(dpi.ScaleY(-10));
    m_list.SecondFont().SetFaceName(look.Face());
    m_list.SecondFont().SetHeight(dpi.ScaleY(-14));
    m_list.ApplyItemFont();
    m_list.SetMinItemHeight(dpi.ScaleY(30));
    m_list.SetTabWidth(4);
    m_list.SetBkColor(look.Colour(9));
    Refresh();
    return true;
}

void CNumberBar::SetCaller(const CCallerInfo& caller, std::string_view currentNumber, std::string_view hdTypeName,
                           const NumberBarEntries::TypeNames& database)
{
    m_entries.SetCaller(caller, currentNumber, hdTypeName, database);
    Refresh();
}

void CNumberBar::Refresh()
{
    // SetCaller may be called before the window exists; the entries are kept then, and
    // OnInitDialog calls Refresh to list them.
    if (!HasHandle())
        return;
    // While this is set OnCommand does not act on a selection change, so filling or selecting here
    // neither changes the current number nor sends CALL to the parent.
    m_refreshing = true;
    m_list.clear();
    for (int i = 0; i < m_entries.GetCount(); ++i)
        m_list.AddItem(m_entries.ItemText(i), i);
    // A current number that is not among the entries gives -1, and the list is left without a
    // selection.
    const int current = m_entries.CurrentIndex();
    if (current >= 0)
        m_list.SelectByData(current);
    m_refreshing = false;
}

void CNumberBar::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kListId && param == platform::gui::LBN_SELCHANGE && !m_refreshing) {
        const int row = m_list.currentRow();
        if (row >= 0) {
            // The item data is the entry index stored by Refresh. The choice is made before CALL
            // goes out, so GetNumber and IsHd already answer for the picked row when the parent
            // handles it.
            m_entries.Choose(static_cast<int>(m_list.GetItemData(row)));
            if (auto* parent = dynamic_cast<platform::Window*>(parentWidget()))
                parent->Handle().PostCommand(kCallCommand);
        }
        return;
    }
    CBDialog::OnCommand(id, param);
}
