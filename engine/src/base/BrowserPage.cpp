#ifdef __EMSCRIPTEN__

#include "engine/base/BrowserPage.h"

#include <emscripten.h>

namespace engine {

namespace {

// web/page.js keeps the copy going (and chains one after another).
EM_JS(void, jsPersistStorage, (), { Module.snugglePersist(); });

EM_JS(int, jsOfferDownload, (const char* path, const char* name), {
    var data;
    try {
        data = FS.readFile(UTF8ToString(path));
    } catch (e) {
        return 0;
    }
    // The download's name says what it is; the blob needs no type.
    var url = URL.createObjectURL(new Blob([data]));
    var link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    var revoke = function() {
        URL.revokeObjectURL(url);
    };
    setTimeout(revoke, 60000);
    return 1;
});

// web/page.js opens it at once within a gesture, or else at the touch's end.
EM_JS(int, jsOpenInNewTab, (const char* address),
      { return Module.snuggleOpenLink(UTF8ToString(address)) ? 1 : 0; });

EM_JS(int, jsWantsLogLines, (), { return Module.snuggleLog ? 1 : 0; });

// web/page.js loads them after the first frame.
EM_JS(int, jsLaterAssetsArrived, (), { return Module.snuggleLaterArrived() ? 1 : 0; });

EM_JS(int, jsInnerWidth, (), { return window.innerWidth; });
EM_JS(int, jsInnerHeight, (), { return window.innerHeight; });

} // namespace

void BrowserPage::persistStorage() {
    jsPersistStorage();
}

bool BrowserPage::offerDownload(const std::string& path, const std::string& name) {
    return jsOfferDownload(path.c_str(), name.c_str()) != 0;
}

bool BrowserPage::openInNewTab(const std::string& address) {
    return jsOpenInNewTab(address.c_str()) != 0;
}

bool BrowserPage::wantsLogLines() {
    return jsWantsLogLines() != 0;
}

bool BrowserPage::laterAssetsArrived() {
    return jsLaterAssetsArrived() != 0;
}

int BrowserPage::innerWidth() {
    return jsInnerWidth();
}

int BrowserPage::innerHeight() {
    return jsInnerHeight();
}

} // namespace engine

#endif
