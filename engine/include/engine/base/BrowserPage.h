#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

namespace engine {

// What the game asks of the web page it runs in (the browser build only).
class BrowserPage {
public:
    // Copies the page's writable folder (an in-memory file system) to the
    // browser's lasting storage (IndexedDB). Called after every committed
    // settings write; writes that arrive while a copy is under way are copied
    // by one more copy right after it.
    static void persistStorage();
    // Offers the file at `path` as a download named `name`; false when the
    // file cannot be read.
    static bool offerDownload(const std::string& path, const std::string& name);
    // Opens `address` in a new tab, with no link back to this page. Asked for
    // during a touch, the tab opens at the touch's end: only then does the
    // browser count the touch as a user gesture and let a page open a tab.
    // False when the browser refused.
    static bool openInNewTab(const std::string& address);
    // The assets the page loads after the game has started (the activities')
    // are all in place; true when the page has none of those.
    static bool laterAssetsArrived();
    // The page was opened with ?log=1: the engine's log lines go to the console.
    static bool wantsLogLines();
    // The browser window's inner size in CSS pixels.
    static int innerWidth();
    static int innerHeight();
};

} // namespace engine

#endif
