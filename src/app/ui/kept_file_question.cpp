#include "app/ui/kept_file_question.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

SettingsSaver::ReplaceQuestion KeptFileQuestionBox(QWidget* window)
{
    return [window = QPointer<QWidget>(window)](const std::string& question) {
        QWidget* parent = QApplication::activeWindow();
        if (parent == nullptr)
            parent = window;
        return RtfAppMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION, parent) == IDYES;
    };
}
