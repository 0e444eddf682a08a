#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "storage/Attachments.h"

class QWidget;

namespace brisko {

class TSessionAttachments;

// Opens an attachment with the system's program: its bytes go to a file in a folder of this
// process under the temporary location (readable by the user only), and that file is opened.
// A failure is shown as "cannot open" with the file's path. True when it was opened.
bool OpenAttachmentOutside(const TSessionAttachments& files, const TAttachment& attachment, QWidget* owner);

// The system's opener unless replaced (tests).
using TFileOpener = std::function<bool(const QUrl&)>;
void SetFileOpener(TFileOpener opener);

// `name` as a file name every system takes: separators, control and reserved characters become
// "_", and it never starts with "." or "-".
QString SafeFileName(const QString& name);
// "512 B", "1.2 KB", "3.4 MB", "1.0 GB" (units of 1024).
QString ByteSizeText(long long bytes);

}  // namespace brisko
