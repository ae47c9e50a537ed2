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
    // Opens `address` in a new tab, with no link back to this page; false
    // when the browser refused (a pop-up blocker).
    static bool openInNewTab(const std::string& address);
    // The browser window's inner size in CSS pixels.
    static int innerWidth();
    static int innerHeight();
};

} // namespace engine

#endif
