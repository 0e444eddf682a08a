#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "storage/Notation.h"

namespace brisko {

class TWikiSession;

// What the page view shows while no wiki is open: a greeting in the caption language and three
// actions, as links the view hands to the window only from this page ("brisko://welcome/create",
// ".../open" and ".../sample").
QByteArray WelcomePageHtml();

// The sample wiki lies in the user's state folder ($XDG_STATE_HOME, else ~/.local/state).
QString SampleWikiPath();

struct TSamplePage {
  std::string Title;
  TNotation Notation;
  std::string Text;
};

// The sample pages of the language `tag` from the program's "sample" folder (English when that
// language has none): one file a page, "<order>.<notation>.txt", its first line the title.
std::vector<TSamplePage> SamplePages(const QString& appFolder, const QString& tag);

// Writes the sample wiki at `path` whole or not at all; raises std::runtime_error.
void MakeSampleWiki(TWikiSession& session, const QString& path, const std::vector<TSamplePage>& pages);

}  // namespace brisko
