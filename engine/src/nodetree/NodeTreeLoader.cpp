/*
 * Turns compiled node-tree files into scene nodes and timelines. A file name is resolved to a
 * path, looked up among the recently read documents, and otherwise read, decoded from CBOR and
 * turned into a Document, from which treeOf builds nodes or timelineOf makes a Timeline. Failures
 * are logged where they are found and travel up as null; load and loadTimeline turn null into an
 * empty object, while the OrNull forms pass it on. Documents are shared and const, and the cache
 * holding them has no lock, so calls must not overlap on different threads.
 */
#include "engine/nodetree/NodeTreeLoader.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"
#include "nodetree/FormatError.h"
#include "nodetree/NodeTreeDocument.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

using nodetree::Document;
using nodetree::FormatError;
using nodetree::Limits;
using nodetree::NodeDesc;
using nodetree::NodeKind;

namespace {

void logFailure(const std::string& file, const std::string& what) {
    Log::format("nodetree", "cannot load \"%s\": %s", file.c_str(), what.c_str());
}

// Turns exceptions from decoding into one log line and an empty result, so the code above tests
// for a missing document and needs no handlers.
std::optional<Document> decodeDocument(std::span<const std::uint8_t> data,
                                       const std::string& name) {
    try {
        return nodetree::readDocument(nodetree::decodeCbor(data));
    } catch (const FormatError& e) {
        logFailure(name, e.what());
    } catch (const std::exception& e) {
        // Nothing below should throw anything else; a bad_alloc or the like is still no crash.
        logFailure(name, e.what());
    }
    return std::nullopt;
}

using SharedDocument = std::shared_ptr<const Document>;

// The document is moved into a shared const object, because the cache and several timelines may
// hold it at once and none of them may change it.
SharedDocument decode(std::span<const std::uint8_t> data, const std::string& name) {
    auto document = decodeDocument(data, name);
    return document ? std::make_shared<const Document>(std::move(*document)) : nullptr;
}

// The last few files read, so that loading a file's tree and then its timeline (as
// every scene does) reads and decodes it once. An entry counts only while the
// file's size and time stamp are unchanged.
class RecentFiles {
public:
    // All three values must match. A file rewritten with another size or time stamp misses here
    // and is read again.
    SharedDocument find(const std::string& path, std::uintmax_t size,
                        std::filesystem::file_time_type time) {
        for (const Entry& e : entries_)
            if (e.path == path && e.size == size && e.time == time)
                return e.document;
        return nullptr;
    }
    void add(std::string path, std::uintmax_t size, std::filesystem::file_time_type time,
             SharedDocument document) {
        // The entry added first is dropped, not the one used least recently, since a hit in find
        // does not reorder the list. An outdated entry for the same path stays until it is pushed
        // out this way.
        if (entries_.size() == kEntries)
            entries_.erase(entries_.begin());
        entries_.push_back({std::move(path), size, time, std::move(document)});
    }
    void clear() { entries_.clear(); }

private:
    static constexpr std::size_t kEntries = 4;
    struct Entry {
        std::string path;
        std::uintmax_t size;
        std::filesystem::file_time_type time;
        SharedDocument document;
    };
    std::vector<Entry> entries_;
};

// Created on first use, so it does not depend on the order in which globals are initialized.
RecentFiles& recentFiles() {
    static RecentFiles files;
    return files;
}

// nullptr (after one log line) when the file is missing, unreadable or broken.
SharedDocument readFile(const std::string& file) {
    const std::string path = FileSystem::instance().fullPathForFilename(file);
    if (path.empty()) {
        logFailure(file, "no such file");
        return nullptr;
    }
    // The overloads taking an error_code report a vanished or unreadable file through it instead
    // of throwing.
    std::error_code sizeError, timeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    const auto time = std::filesystem::last_write_time(path, timeError);
    // The size is checked before the buffer is allocated; a file of exactly kMaxFileBytes still
    // passes.
    if (sizeError || timeError || size > Limits::kMaxFileBytes) {
        logFailure(file, sizeError || timeError
                             ? "cannot read it"
                             : "larger than " + std::to_string(Limits::kMaxFileBytes) + " bytes");
        return nullptr;
    }
    if (SharedDocument known = recentFiles().find(path, size, time))
        return known;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size)); // under the cap above
    std::ifstream in(path, std::ios::binary);
    // This one test covers a file that did not open and one that became shorter since its size was
    // taken, because read fails unless it gets all the bytes asked for.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        logFailure(file, "cannot read it");
        return nullptr;
    }
    SharedDocument document = decode(bytes, file);
    // Failed documents are not kept, so a broken file is read and logged again at each load.
    if (document)
        recentFiles().add(path, size, time, document);
    return document;
}

Node* makeNode(const NodeDesc& desc) {
    Node* node = nullptr;
    switch (desc.kind) {
    case NodeKind::Node:
        node = Node::create();
        break;
    case NodeKind::Sprite:
        node = Sprite::create(desc.picture);
        break;
    case NodeKind::Particle:
        node = ParticleSystem::create(desc.definition);
        break;
    case NodeKind::Label: {
        Label* label = Label::create(desc.text, desc.font, desc.fontSize);
        if (label)
            label->setTextColor(
                {desc.textColor.r, desc.textColor.g, desc.textColor.b, desc.textColor.a});
        node = label;
        break;
    }
    }
    // If a create call gives null, a plain node takes its place, so the common fields and the
    // children below still have something to attach to.
    return node ? node : Node::create();
}

// Builds the node and then, by recursion, the subtree under it. A node's own z is used by its
// parent in addChild, so the z of the outermost node has no effect here.
Node* build(const NodeDesc& desc) {
    Node* node = makeNode(desc);
    node->setName(desc.name);
    node->setAnchorPoint(desc.anchor);
    // Left alone when unset, so the node keeps the size it got on creation.
    if (desc.size)
        node->setContentSize(*desc.size);
    node->setPosition(desc.position);
    node->setScaleX(desc.scale.x);
    node->setScaleY(desc.scale.y);
    node->setRotation(desc.rotation);
    node->setOpacity(desc.opacity);
    node->setVisible(desc.visible);
    node->setColor({desc.color.r, desc.color.g, desc.color.b});
    if (desc.globalZ)
        node->setGlobalZOrder(*desc.globalZ);
    // Children are added in document order, each with its own z.
    for (const NodeDesc& child : desc.children)
        node->addChild(build(child), child.z);
    return node;
}

// nullptr when the document did not load or holds no tree.
Node* treeOf(const SharedDocument& document, const std::string& name) {
    // No log here: whoever returned the null document has already written the line. The case below
    // is new information and gets its own.
    if (!document)
        return nullptr;
    if (!document->root) {
        logFailure(name, "it holds a timeline and no node tree");
        return nullptr;
    }
    return build(*document->root);
}

// nullptr when the document did not load or holds no timeline.
Timeline* timelineOf(const SharedDocument& document, const std::string& name) {
    if (!document)
        return nullptr;
    if (!document->timeline) {
        logFailure(name, "it holds no timeline");
        return nullptr;
    }
    // Timelines of one file share its keyframes; each has its own playhead.
    std::shared_ptr<const nodetree::TimelineDesc> desc(document, &*document->timeline);
    // This pointer aims at the timeline but shares ownership of the whole Document, so the
    // keyframes stay valid after the cache drops its entry.
    return Timeline::create(std::move(desc), name);
}

// Gives callers of the forms without OrNull an object they can use without a null test.
Node* orEmpty(Node* node) {
    return node ? node : Node::create();
}

Timeline* orEmpty(Timeline* timeline) {
    return timeline ? timeline : Timeline::create();
}

} // namespace

// Drops the cache's own references. Timelines already made hold theirs and go on playing.
void NodeTreeLoader::purgeCache() {
    recentFiles().clear();
}

Node* NodeTreeLoader::load(const std::string& file) {
    return orEmpty(loadOrNull(file));
}

Timeline* NodeTreeLoader::loadTimeline(const std::string& file) {
    return orEmpty(loadTimelineOrNull(file));
}

Node* NodeTreeLoader::loadOrNull(const std::string& file) {
    return treeOf(readFile(file), file);
}

Timeline* NodeTreeLoader::loadTimelineOrNull(const std::string& file) {
    return timelineOf(readFile(file), file);
}

// The name serves log messages alone. Data given directly bypasses the cache, so each call decodes
// it again, and the size limit that readFile applies has to be tested here.
Node* NodeTreeLoader::loadFromData(std::span<const std::uint8_t> data, const std::string& name) {
    if (data.size() > Limits::kMaxFileBytes) {
        logFailure(name, "larger than " + std::to_string(Limits::kMaxFileBytes) + " bytes");
        return Node::create();
    }
    return orEmpty(treeOf(decode(data, name), name));
}

Timeline* NodeTreeLoader::loadTimelineFromData(std::span<const std::uint8_t> data,
                                               const std::string& name) {
    // The same limit as in loadFromData, tested before any decoding starts.
    if (data.size() > Limits::kMaxFileBytes) {
        logFailure(name, "larger than " + std::to_string(Limits::kMaxFileBytes) + " bytes");
        return Timeline::create();
    }
    return orEmpty(timelineOf(decode(data, name), name));
}

} // namespace engine
