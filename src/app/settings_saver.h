#pragma once
// How a window saves the settings store. While the store keeps a data file it
// could not read, a save would replace settings nobody has seen: the window's
// first save asks the operator once whether to replace the file with this
// session's settings or to keep working without saving, and every later save
// of the same window follows that answer. A window makes one saver and uses it
// for all its saves.
#include <functional>
#include <memory>
#include <string>

class CProfileStorage;

class SettingsSaver {
public:
    // Shows the question (Yes/No) where the operator is; true: replace the file.
    using ReplaceQuestion = std::function<bool(const std::string& question)>;

    // A null store saves nothing and never fails; a null question reports the
    // kept file through the store's reporter instead of asking.
    SettingsSaver(CProfileStorage* store, ReplaceQuestion ask);
    SettingsSaver(const SettingsSaver&) = delete;
    SettingsSaver& operator=(const SettingsSaver&) = delete;

    // True when the change stands: it was written, or the operator chose to keep
    // working without saving (the store then still counts it as unsaved, which
    // the exit tells), or the session changed nothing the kept file would take.
    // False when the save failed and the store reported why: with a question
    // (a window's save) every time, without one once.
    bool Save();
    // Whether the last Save wrote the data file (false also when it stood
    // without writing: kept unsaved, or nothing to write over a kept file).
    bool Wrote() const { return m_wrote; }
    // Whether the operator chose to keep working without saving.
    bool KeepsWorkingWithoutSaving() const { return m_answered && !m_replace; }

private:
    // Whether the save goes on over the kept file: replacing it, or reading it
    // when it became readable meanwhile.
    bool GoesOnOverKeptFile(CProfileStorage& store);

    CProfileStorage* m_store;
    ReplaceQuestion m_ask;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // tells a running question that the saver went
    bool m_answered = false;
    bool m_replace = false;
    bool m_wrote = false;
    bool m_placeRefusalSaid = false; // a save was refused as the place of the settings is not known
};
