/*
 * Turns events into JSON, one object per line, and sends them to a file, to a list in memory or to
 * both. emit() builds the line with escapeJson() and appendValue() and stamps it with the frame
 * clock's time. When a write fails, the file is closed and the reason kept in writeError_; capture
 * in memory goes on.
 */
#include "engine/base/Trace.h"

#include "engine/base/FrameClock.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace engine {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

Trace::~Trace() {
    closeFile();
}

bool Trace::openFile(const std::string& path) {
    closeFile();
    // Cleared after closeFile(), which may just have stored an error that belongs to the previous
    // file.
    writeError_.clear();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::closeFile() {
    // fclose writes out what is still buffered, so it can fail as well. An error stored earlier is
    // kept.
    if (file_ && std::fclose(file_) != 0 && writeError_.empty())
        writeError_ = std::strerror(errno);
    file_ = nullptr;
}

void Trace::stopWriting(int error) {
    writeError_ = std::strerror(error);
    std::fclose(file_);
    // With no file left, emit() does not try the failed stream again on every event.
    file_ = nullptr;
}

void Trace::setCapture(bool capture) {
    capture_ = capture;
    if (!capture)
        captured_.clear();
}

std::string Trace::escapeJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Unsigned matters: where char is signed, the UTF-8 byte 0xC3 would be -61, pass the test for
    // control characters below and be escaped.
    for (unsigned char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (ch < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    return out;
}

namespace {

void appendValue(std::string& line, const TraceField::Value& value) {
    char buf[64];
    if (const auto* s = std::get_if<std::string>(&value)) {
        line += '"';
        line += Trace::escapeJson(*s);
        line += '"';
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        std::snprintf(buf, sizeof buf, "%" PRId64, *i);
        line += buf;
    } else if (const auto* b = std::get_if<bool>(&value)) {
        line += *b ? "true" : "false";
    } else {
        // Fixed precision keeps traces byte-identical between runs and builds.
        std::snprintf(buf, sizeof buf, "%.4f", std::get<double>(value));
        line += buf;
    }
}

} // namespace

void Trace::emit(std::string_view kind, std::initializer_list<TraceField> fields) {
    if (!enabled())
        return;
    char head[64];
    std::snprintf(head, sizeof head, "{\"t\":%.3f,\"kind\":\"", FrameClock::instance().now());
    std::string line = head;
    line += escapeJson(kind);
    line += '"';
    for (const TraceField& field : fields) {
        line += ",\"";
        line += escapeJson(field.name);
        line += "\":";
        appendValue(line, field.value);
    }
    line += '}';
    if (capture_)
        captured_.push_back(line);
    if (file_) {
        // Cleared so that an old errno is not taken for this failure; EIO is used if the failed
        // call sets none.
        errno = 0;
        // Flushing each line makes a full disk show at the event that hit it, and keeps earlier
        // lines if the process dies.
        const bool written = std::fputs(line.c_str(), file_) >= 0 &&
                             std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
        if (!written)
            stopWriting(errno != 0 ? errno : EIO);
    }
}

} // namespace engine
