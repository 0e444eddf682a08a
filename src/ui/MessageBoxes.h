#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "language/MessageTexts.h"

class QWidget;

namespace brisko {

enum class TMessageKind { Error, Info, Confirm };

// Every message box of the program goes through this hook; tests replace it so that no box
// blocks them. The result is the button chosen (OK, Yes or No).
using TMessageHook =
    std::function<QMessageBox::StandardButton(TMessageKind, const QString& text, QWidget* owner)>;
void SetMessageHook(TMessageHook hook);

// The text of a message in the current language, "%s" filled with `value`.
QString CaptionText(const TCaptionText& caption, const std::string& value = {});
// The text of a message about `count` things, in the singular for one where the language has it.
QString CountText(const TCaptionText& caption, long long count);

void ShowErrorMessage(const QString& text, QWidget* owner);
// The message of an error that ended a command, in the current language where the error is one
// the captions know (a search pattern that does not compile).
void ShowErrorMessage(const std::exception& error, QWidget* owner);
void ShowInfoMessage(const QString& text, QWidget* owner);
// Yes or No.
QMessageBox::StandardButton ShowConfirmMessage(const QString& text, QWidget* owner);

}  // namespace brisko
