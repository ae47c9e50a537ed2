/*
 * Checks an assets folder against a JSON table of what must be in it. The constructor refuses
 * unknown keys and stores the search paths. run() then expands each listed name pattern, sends
 * node trees through checkTree and other files through checkPlain, and hands the finished report
 * to requireComplete. Both checks start with resolve(): a name found nowhere stays pending, while
 * a file that is found fails as soon as one problem text is recorded. Problems in assets are
 * collected so that one run shows them together, whereas a malformed table throws.
 */
#include "ContractCheck.h"

#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"
#include "nodetree/FormatError.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace snuggle::contract {

namespace fs = std::filesystem;
using engine::nodetree::Document;
using engine::nodetree::NodeDesc;
using engine::nodetree::NodeKind;
using nlohmann::json;

namespace {

// Returns nothing when the file cannot be opened, which callers must keep apart from an empty
// string, the result for an empty file. Binary mode leaves line ends as they are, and the PNG
// signature, with its CR and LF bytes, depends on that.
std::optional<std::string> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}
// The root is addressed by the empty path, which would print as a bare pair of quotes in a
// message.
std::string parentName(const std::string& path) {
    return path.empty() ? "the root" : quoted(path);
}

// Gives the part after the last dot in lower case and without the dot, so "Puppy.PNG" gives "png"
// and a name with no dot gives "".
std::string extension(const std::string& name) {
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// A first look at the bytes: enough to catch an empty file, a text error page
// saved as a picture, or a file of the wrong type under the right name.
std::optional<std::string> contentProblem(const std::string& name, const std::string& bytes) {
    // Stands before the tests by extension so that an empty file is reported for every type, also
    // for those with no signature below.
    if (bytes.empty())
        return "the file is empty";
    // compare() clamps the length to the bytes there are, so a file shorter than the signature is
    // simply unequal: the two bytes FF D8 do not pass for a JPEG. A signature is built from a
    // plain literal and would end at its first zero byte, so one that contains zeros needs an
    // explicit length.
    const auto starts = [&](std::string_view magic) {
        return bytes.compare(0, magic.size(), magic) == 0;
    };
    const std::string ext = extension(name);
    if (ext == "png" && !starts("\x89PNG\r\n\x1a\n"))
        return "not a PNG picture";
    if ((ext == "jpg" || ext == "jpeg") && !starts("\xFF\xD8\xFF"))
        return "not a JPEG picture";
    if (ext == "ogg" && !starts("OggS"))
        return "not an Ogg file";
    if (ext == "wav" && !starts("RIFF"))
        return "not a WAV file";
    // An MP3 starts either with an ID3 tag or directly with a frame, whose first eleven bits are
    // set: FF and then the top three bits of the next byte. FF FB passes, since FB & E0 is E0. A
    // file of one byte gets 0 for the second and fails.
    if (ext == "mp3") {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
        if (!starts("ID3") && !(b0 == 0xFF && (b1 & 0xE0) == 0xE0))
            return "not an MP3 file";
    }
    // The tag need not come first, as an XML declaration and a doctype usually precede it. Looking
    // at 512 bytes leaves room for both without searching the whole file, and substr() copes with
    // shorter ones.
    if (ext == "plist" && bytes.substr(0, 512).find("<plist") == std::string::npos)
        return "not a property list";
    // Reached also by extensions without a test above, for which being non-empty is enough.
    return std::nullopt;
}

// Looks one level down only and returns the first match. The pointer refers into the parent's own
// list, so it is good only while that tree lives and is not changed.
const NodeDesc* directChild(const NodeDesc& parent, const std::string& name) {
    for (const NodeDesc& child : parent.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// Words other than these three mean a plain node. checkKinds prints the table's own word in its
// message, not the kind chosen here.
NodeKind kindFromName(const std::string& name) {
    if (name == "sprite")
        return NodeKind::Sprite;
    if (name == "particle")
        return NodeKind::Particle;
    if (name == "label")
        return NodeKind::Label;
    return NodeKind::Node;
}

} // namespace

std::size_t Report::count(Status status) const {
    return static_cast<std::size_t>(std::count_if(
        files.begin(), files.end(), [&](const FileResult& f) { return f.status == status; }));
}

std::string Report::format(bool listOk) const {
    std::ostringstream out;
    for (Status status : {Status::Fail, Status::Pending, Status::Ok}) {
        // Leaving the loop is right only because Ok is the last status in the list above; in
        // another order this would have to be a continue.
        if (status == Status::Ok && !listOk)
            break;
        for (const FileResult& f : files) {
            if (f.status != status)
                continue;
            // The labels are padded to seven characters, the length of PENDING, to keep the file
            // names in one column.
            const char* label = status == Status::Fail      ? "FAIL   "
                                : status == Status::Pending ? "PENDING"
                                                            : "OK     ";
            out << label << " " << f.file << " (" << f.kind << ")\n";
            for (const std::string& problem : f.problems)
                out << "          " << problem << "\n";
        }
    }
    // The totals count the passing files even when listOk is false and they were not printed.
    out << "asset contract: " << count(Status::Ok) << " ok, " << count(Status::Pending)
        << " pending, " << count(Status::Fail) << " failing\n";
    return out.str();
}

namespace {

// A misspelt key in the table would silently check nothing; refuse it instead.
void checkTableKeys(const json& object, std::initializer_list<std::string_view> allowed,
                    const std::string& where) {
    // Must come before the loop: null has no items and would pass unnoticed, and an array would be
    // blamed for an unknown key "0".
    if (!object.is_object())
        throw std::runtime_error(where + " must be an object");
    for (const auto& item : object.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            throw std::runtime_error(where + ": unknown key \"" + item.key() + "\"");
}

} // namespace

ContractCheck::ContractCheck(json contract, fs::path assets)
    : contract_(std::move(contract)), assets_(std::move(assets)) {
    // Reads the member, because the parameter was moved from in the initialiser list. "about" and
    // "usedBy" (below) are allowed as notes for the reader; the checks never look at them.
    checkTableKeys(
        contract_,
        {"about", "searchPaths", "nodeTrees", "pictures", "sounds", "particles", "complete"},
        "the contract");
    if (contract_.contains("nodeTrees"))
        for (const auto& item : contract_.at("nodeTrees").items())
            checkTableKeys(
                item.value(),
                {"usedBy", "children", "kinds", "animations", "frames", "runsOn", "atOrigin"},
                item.key());
    if (contract_.contains("searchPaths"))
        for (const auto& p : contract_.at("searchPaths"))
            searchPaths_.push_back(p.get<std::string>());
}

// Expands the first range and leaves later ones to the recursion, so "a{1..2}b{3..4}" gives a1b3,
// a1b4, a2b3, a2b4. Both ends are included, a range that runs downwards gives no names, and
// leading zeros are lost because the numbers pass through int. Bounds that do not start with a
// number make std::stoi throw.
std::vector<std::string> ContractCheck::expand(const std::string& pattern) {
    const auto open = pattern.find('{');
    // Searching from the brace keeps dots in front of it, as in "../x{1..2}", from being taken for
    // the range. Without a brace the search starts at npos and finds nothing, so the pattern comes
    // back unchanged.
    const auto dots = pattern.find("..", open);
    const auto close = pattern.find('}', open);
    if (open == std::string::npos || dots == std::string::npos || close == std::string::npos ||
        dots > close)
        return {pattern};
    // For "btn{1..3}" the brace is at 3, the dots at 5 and the closing brace at 8: one character
    // from 4 gives 1, and one character from 7 gives 3.
    const int from = std::stoi(pattern.substr(open + 1, dots - open - 1));
    const int to = std::stoi(pattern.substr(dots + 2, close - dots - 2));
    std::vector<std::string> result;
    // An empty remainder expands to one empty string, not to an empty list, so the inner loop
    // still runs once for a range at the end of the pattern.
    for (int i = from; i <= to; ++i)
        for (std::string& rest : expand(pattern.substr(close + 1)))
            result.push_back(pattern.substr(0, open) + std::to_string(i) + rest);
    return result;
}

// As the runtime finds a file: the asset root first, then each search path in order.
std::string ContractCheck::resolve(const std::string& name) const {
    // With an error code the file tests do not throw: a path that cannot be examined counts as not
    // found there and the search goes on. An empty result means the name was found nowhere.
    std::error_code ec;
    if (fs::is_regular_file(assets_ / name, ec))
        return (assets_ / name).string();
    for (const std::string& folder : searchPaths_)
        if (fs::is_regular_file(assets_ / folder / name, ec))
            return (assets_ / folder / name).string();
    return "";
}

FileResult ContractCheck::checkPlain(const std::string& file, const std::string& kind) const {
    FileResult result{file, kind, Status::Ok, {}};
    const std::string path = resolve(file);
    if (path.empty()) {
        result.status = Status::Pending;
        return result;
    }
    // The file exists from here on, so failing to read it is a failure and not a pending file. The
    // extension that picks the signature is taken from the name in the table.
    const auto bytes = readAll(path);
    if (auto problem =
            bytes ? contentProblem(file, *bytes) : std::optional<std::string>("cannot read it")) {
        result.status = Status::Fail;
        result.problems.push_back(*problem);
    }
    return result;
}

namespace {

// Returns nothing after adding the reason to problems, so the caller needs no message of its own.
// Only FormatError becomes a problem of the file; other exceptions travel on to the caller of
// run().
std::optional<Document> readTree(const std::string& path, std::vector<std::string>& problems) {
    const auto bytes = readAll(path);
    if (!bytes) {
        problems.push_back("cannot read it");
        return std::nullopt;
    }
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        return engine::nodetree::readDocument(engine::nodetree::decodeCbor({data, bytes->size()}));
    } catch (const engine::nodetree::FormatError& e) {
        problems.push_back(std::string("not a valid node-tree file: ") + e.what());
    }
    return std::nullopt;
}

// Each key is the path of a parent, each value the list of its children, and both may hold ranges:
// every expanded parent must have every expanded child.
void checkChildren(const NodeDesc& root, const json& children, std::vector<std::string>& problems) {
    for (const auto& item : children.items()) {
        for (const std::string& parentPath : ContractCheck::expand(item.key())) {
            const NodeDesc* parent = engine::nodetree::findNode(root, parentPath);
            if (!parent) {
                problems.push_back("missing node " + quoted(parentPath) + " (the parent of " +
                                   std::to_string(item.value().size()) + " named children)");
                // One message stands for the whole group; going on would report each child of the
                // absent parent as well.
                continue;
            }
            // The child must hang directly under this parent. A node of the same name further down
            // does not count.
            for (const auto& pattern : item.value())
                for (const std::string& name : ContractCheck::expand(pattern.get<std::string>()))
                    if (!directChild(*parent, name))
                        problems.push_back("missing child " + quoted(name) + " under " +
                                           parentName(parentPath));
        }
    }
}

// One entry may cover several nodes: a key with the range {1..3} asks the same kind of all three.
void checkKinds(const NodeDesc& root, const json& kinds, std::vector<std::string>& problems) {
    for (const auto& item : kinds.items()) {
        const std::string wanted = item.value().get<std::string>();
        for (const std::string& path : ContractCheck::expand(item.key())) {
            const NodeDesc* node = engine::nodetree::findNode(root, path);
            if (node && node->kind != kindFromName(wanted))
                problems.push_back(quoted(path) + " must be a " + wanted + ", it is a " +
                                   engine::nodetree::kindName(node->kind));
            // A missing node is reported by the children check.
        }
    }
}

void checkTimeline(const Document& document, const json& expect,
                   std::vector<std::string>& problems) {
    // The presence of a key decides, so even an empty list demands a timeline. A file whose entry
    // has neither key may go without one.
    const bool wantsTimeline = expect.contains("animations") || expect.contains("frames");
    if (!wantsTimeline)
        return;
    if (!document.timeline) {
        problems.push_back("has no timeline");
        return;
    }
    const auto& timeline = *document.timeline;
    if (expect.contains("animations"))
        for (const auto& pattern : expect.at("animations"))
            for (const std::string& name : ContractCheck::expand(pattern.get<std::string>()))
                if (std::none_of(timeline.animations.begin(), timeline.animations.end(),
                                 [&](const auto& a) { return a.name == name; }))
                    problems.push_back("missing animation " + quoted(name));
    // The last frame itself is allowed: with lastFrame 60, frame 60 passes and 61 is reported.
    if (expect.contains("frames"))
        for (const auto& frame : expect.at("frames"))
            if (frame.get<int>() > timeline.lastFrame)
                problems.push_back("frame " + std::to_string(frame.get<int>()) +
                                   " is beyond the timeline's last frame " +
                                   std::to_string(timeline.lastFrame));
}

// Nodes whose box the code compares with touch points in the layer's space: they
// must stand at the origin, unscaled and unturned, and no timeline may move them.
void checkAtOrigin(const Document& document, const json& paths,
                   std::vector<std::string>& problems) {
    for (const auto& pattern : paths)
        for (const std::string& path : ContractCheck::expand(pattern.get<std::string>())) {
            // The resting pose and the timeline are judged separately, because a node may rest
            // correctly and still be moved later. A path that leads to no node adds no problem
            // here.
            const NodeDesc* node =
                document.root ? engine::nodetree::findNode(*document.root, path) : nullptr;
            // The comparison is exact, with no tolerance: an offset of 0.01 is already a problem.
            if (node && (node->position.x != 0 || node->position.y != 0 || node->scale.x != 1 ||
                         node->scale.y != 1 || node->rotation != 0))
                problems.push_back(parentName(path) +
                                   " must stand at the origin without scale or rotation");
            if (!document.timeline)
                continue;
            // A track for one of these properties is a problem by being there, whatever values it
            // holds. Its path must equal the node's in full, and each such track gets its own
            // message.
            for (const auto& track : document.timeline->tracks)
                if (track.path == path && (track.property == engine::nodetree::Property::Position ||
                                           track.property == engine::nodetree::Property::Scale ||
                                           track.property == engine::nodetree::Property::Rotation))
                    problems.push_back("the timeline moves " + parentName(path) + " (" +
                                       engine::nodetree::propertyName(track.property) + ")");
        }
}

} // namespace

// Resolves and reads the file, then runs each check its entry asks for. They all add to one list,
// and the status is derived from it at the end, so a new check only has to push its problem.
FileResult ContractCheck::checkTree(const std::string& file, const json& expect) const {
    FileResult result{file, "node tree", Status::Ok, {}};
    const std::string path = resolve(file);
    if (path.empty()) {
        result.status = Status::Pending;
        return result;
    }
    auto& problems = result.problems;
    const auto document = readTree(path, problems);
    if (document) {
        const bool wantsTree = expect.contains("children") || expect.contains("kinds");
        // A file may consist of a timeline alone. Having no root is a problem only if the entry
        // asks for children or kinds, and the second branch keeps the root from being dereferenced
        // when it is absent.
        if (wantsTree && !document->root) {
            problems.push_back("has no node tree");
        } else if (document->root) {
            if (expect.contains("children"))
                checkChildren(*document->root, expect.at("children"), problems);
            if (expect.contains("kinds"))
                checkKinds(*document->root, expect.at("kinds"), problems);
        }
        checkTimeline(*document, expect, problems);
        if (expect.contains("atOrigin"))
            checkAtOrigin(*document, expect.at("atOrigin"), problems);
        // This timeline is played on a node of another file, so its tracks are matched against the
        // tree below that node and not against this file's own.
        if (expect.contains("runsOn") && document->timeline) {
            const std::string host = expect.at("runsOn").at("file").get<std::string>();
            const std::string node = expect.at("runsOn").at("node").get<std::string>();
            const std::string hostPath = resolve(host);
            // Takes what readTree has to say about the host and is then dropped, so a broken host
            // does not make this file fail.
            std::vector<std::string> hostProblems;
            const auto hostDocument =
                hostPath.empty() ? std::nullopt : readTree(hostPath, hostProblems);
            // The target points into hostDocument, which therefore has to stay in scope until the
            // tracks have been checked.
            const NodeDesc* target = hostDocument && hostDocument->root
                                         ? engine::nodetree::findNode(*hostDocument->root, node)
                                         : nullptr;
            if (target) {
                try {
                    // A mismatch is signalled by an exception, so this step adds at most one
                    // problem, put behind the name of the host.
                    engine::nodetree::checkTrackTargets(*document->timeline, *target);
                } catch (const engine::nodetree::FormatError& e) {
                    problems.push_back("runs on " + quoted(node) + " of " + host + ", but " +
                                       e.message());
                }
            }
            // A host that is pending or lacks the node is reported under the host's name.
        }
    }
    // Also covers a file that readTree could not decode, since the reason is already in the list.
    if (!problems.empty())
        result.status = Status::Fail;
    return result;
}

Report ContractCheck::run() const {
    Report report;
    // Trees are not freed of duplicates as the plain files are: each entry has its own
    // expectations, so a file named by two entries is checked against both and appears twice.
    if (contract_.contains("nodeTrees"))
        for (const auto& item : contract_.at("nodeTrees").items())
            for (const std::string& file : expand(item.key()))
                report.files.push_back(checkTree(file, item.value()));
    // The first word is the key in the table, the second the kind printed in the report.
    const std::pair<const char*, const char*> plainKinds[] = {
        {"pictures", "picture"}, {"sounds", "sound"}, {"particles", "particle"}};
    for (const auto& [key, kind] : plainKinds) {
        if (!contract_.contains(key))
            continue;
        std::vector<std::string> names;
        for (const auto& pattern : contract_.at(key))
            for (std::string& name : expand(pattern.get<std::string>()))
                names.push_back(std::move(name));
        // Patterns may overlap, as "a{1..3}" and "a2" do, and a file should be reported once.
        // std::unique drops only neighbouring equals, hence the sort before it.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::string& name : names)
            report.files.push_back(checkPlain(name, kind));
    }
    // Has to come last, as it looks names up among the results gathered above and changes their
    // status.
    requireComplete(report);
    return report;
}

// The files of a level that is finished may not be missing: they fail instead
// of staying pending, with or without --strict.
void ContractCheck::requireComplete(Report& report) const {
    if (!contract_.contains("complete"))
        return;
    for (const auto& pattern : contract_.at("complete"))
        for (const std::string& name : expand(pattern.get<std::string>())) {
            auto file = std::find_if(report.files.begin(), report.files.end(),
                                     [&](const FileResult& r) { return r.file == name; });
            // a name the table does not list would quietly check nothing
            if (file == report.files.end())
                throw std::runtime_error("complete: \"" + name + "\" is not in the contract");
            // Results that are Ok or already Fail are left alone. With "x{1..2}.png" listed and
            // only x1.png present, x2.png alone turns from pending to failed.
            if (file->status == Status::Pending) {
                file->status = Status::Fail;
                file->problems.push_back("missing, and its level is complete");
            }
        }
}

} // namespace snuggle::contract
