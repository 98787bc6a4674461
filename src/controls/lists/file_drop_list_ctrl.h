#pragma once
// CFileDropListCtrl: a list that takes files and folders dropped onto it from
// the desktop's file manager. Links are followed to their targets, names are
// filtered by kind and extension, and each accepted name is listed (newest
// first) or handed to the owner's callback.
#include <QListWidget>

#include <functional>
#include <string>

class CFileDropListCtrl : public QListWidget {
public:
    // Bits of the drop mode.
    static constexpr int kAcceptFiles = 0x01;
    static constexpr int kAcceptFolders = 0x02;
    static constexpr int kAllowDuplicates = 0x04;
    static constexpr int kFilterExtension = 0x10;
    static constexpr int kUseCallback = 0x20;
    // Kinds handed to the callback.
    static constexpr int kKindFolder = 64;
    static constexpr int kKindFile = 128;

    // (list, name, kind)
    using DropCallback = std::function<void(CFileDropListCtrl& list, const std::string& name, int kind)>;

    explicit CFileDropListCtrl(QWidget* parent = nullptr);

    // Refused (false) when kUseCallback is set without a callback. The extension
    // includes its dot (".bin") and is compared without regard to case.
    bool SetDropMode(int flags, std::string extension = {}, DropCallback callback = {});
    int GetDropFlags() const { return m_dropFlags; }

    // Lists the name as the new first row; a name already listed is refused
    // (-1) unless duplicates are allowed. Returns the row.
    virtual int AddDroppedItem(const std::string& name);

    // Runs one dropped name through the link resolution and the filters and
    // lists it or hands it on; what a drop does for each of its names.
    void DropName(const std::string& name);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_dropFlags = kAcceptFiles | kAcceptFolders;
    std::string m_extension;
    DropCallback m_dropCallback;
};
