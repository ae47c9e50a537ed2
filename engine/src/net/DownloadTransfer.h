#pragma once

#include "CurlTransfer.h"
#include "engine/net/DownloadTask.h"

#include <cstdio>
#include <memory>
#include <string>

namespace engine {

struct DownloadHandlers;

// One file task of a Downloader: streams the body into a temporary file beside
// the storage path and renames it over the storage path only on success.
class DownloadTransfer final : public CurlTransfer {
public:
    DownloadTransfer(std::shared_ptr<const DownloadTask> task,
                     std::weak_ptr<DownloadHandlers> handlers, TransferLimits limits);
    // A task dropped unfinished removes its temporary file.
    ~DownloadTransfer() override;
    void finish(const TransferOutcome& outcome) override;

protected:
    bool openSink(std::string& why) override;
    bool consume(const char* data, std::size_t size) override;

private:
    bool commit(std::string& why);
    void discard();
    void report(const TransferOutcome& outcome);

    std::shared_ptr<const DownloadTask> task_;
    std::weak_ptr<DownloadHandlers> handlers_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
};

} // namespace engine
