#pragma once

#include "engine/net/Downloader.h"

#include <cstddef>

namespace engine {

// The handler pair of a downloader, shared with its running tasks. A task
// reads the pair when it finishes, so a newly installed pair serves tasks
// already under way; a task whose downloader is gone calls nothing.
struct DownloadHandlers {
    Downloader::SuccessHandler onSuccess;
    Downloader::ErrorHandler onError;
    std::size_t running = 0;
};

} // namespace engine
