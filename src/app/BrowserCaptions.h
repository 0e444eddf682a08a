#pragma once

class QWebEngineView;

namespace brisko {

// The web view's own context-menu items in the current language: the web engine ships no
// translations of them.
void SetBrowserCaptions(QWebEngineView* view);

}  // namespace brisko
