#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class Node;
class Timeline;

// Loads the compiled node-tree files (".csb", see docs/nodetree.md) that the
// node-tree compiler makes from the JSON sources, through the file search paths.
// A missing, malformed, truncated or hostile file never crashes, hangs or takes
// unbounded memory: it logs one line naming the file and the place (the CBOR
// offset or the JSON path) and yields an empty plain Node, or an empty Timeline.
class NodeTreeLoader {
public:
    // The root node of the file's tree, autoreleased; never nullptr.
    static Node* load(const std::string& file);
    // The file's timeline (from a file with a tree or a timeline-only file),
    // autoreleased and not yet running; never nullptr.
    static Timeline* loadTimeline(const std::string& file);
    // The same, but nullptr (after the log line) when the file does not load, for callers
    // that cannot do without it (RequiredTree).
    static Node* loadOrNull(const std::string& file);
    static Timeline* loadTimelineOrNull(const std::string& file);

    // The last few files loaded are kept decoded (while unchanged on disk), so a tree
    // and its timeline cost one read; this forgets them.
    static void purgeCache();

    // The same from bytes already in memory; `name` is what the log line calls them.
    static Node* loadFromData(std::span<const std::uint8_t> data, const std::string& name);
    static Timeline* loadTimelineFromData(std::span<const std::uint8_t> data,
                                          const std::string& name);
};

} // namespace engine
