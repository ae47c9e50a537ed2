/*
 * Turns one JSON source into a checked Document. Text is parsed, include nodes are swapped for the
 * trees they name, readDocument builds the document, and the timeline's tracks are then checked
 * against the tree they move. compile and compileText differ in where the text comes from and meet
 * in compileJson. A source that drives another file compiles that file through the same object, so
 * stack_ holds the whole chain in progress, and a file that leads back to itself through includes
 * or drives is reported instead of recursing.
 */
#include "nodetree/NodeTreeCompiler.h"

#include "nodetree/DocumentReader.h"
#include "nodetree/FormatError.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace engine::nodetree {

namespace {

using nlohmann::json;

// Compared with the size of stack_, whose first entry is the source being compiled, so that source
// and any driving file above it use up slots too.
constexpr int kMaxIncludeDepth = 16;

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string lineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Errors found inside another source read "host: place: (included file): ..."
[[noreturn]] void rethrowWithin(const std::string& prefix, const FormatError& inner) {
    throw FormatError(prefix, inner.what());
}

} // namespace

json parseSourceJson(std::string_view text, const std::string& name) {
    // The callback sees each key as it is read: a stack of key sets, one per open object.
    std::vector<std::set<std::string>> open;
    // Holds the first repeated key. It is reported after parsing, so a syntax error anywhere in
    // the text takes precedence.
    std::string duplicate;
    const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == json::parse_event_t::key && !open.empty() && duplicate.empty()) {
            const std::string key = parsed.get<std::string>();
            // insert reports false when this object already has the key. The same key in a nested
            // object goes into that object's own set and is no clash.
            if (!open.back().insert(key).second)
                duplicate = key;
        }
        // Returning false would make the parser discard the value.
        return true;
    };
    json result;
    try {
        // Comments (// and /* */) are allowed: the sources are edited by people.
        result = json::parse(text.begin(), text.end(), watch, true, true);
    } catch (const json::parse_error& e) {
        std::string message = e.what();
        // nlohmann's text repeats its own position; keep the part after the last ": ".
        const auto colon = message.rfind(": ");
        if (colon != std::string::npos)
            message = message.substr(colon + 2);
        // e.byte counts from 1, while lineAndColumn wants an offset from 0. The test for 0 keeps
        // the unsigned subtraction from wrapping.
        throw FormatError(name + ": " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0), message);
    }
    if (!duplicate.empty())
        throw FormatError(name, "the key \"" + duplicate + "\" appears twice in one object");
    return result;
}

NodeTreeCompiler::NodeTreeCompiler(std::filesystem::path sourceRoot)
    : root_(std::move(sourceRoot)) {}

// A name without the ".json" ending comes back unchanged, so names that are already compiled pass
// through. sourceName mirrors this, which lets callers hand in either form.
std::string NodeTreeCompiler::compiledName(const std::string& name) {
    if (endsWith(name, ".json"))
        return name.substr(0, name.size() - 5) + ".csb";
    return name;
}

std::string NodeTreeCompiler::sourceName(const std::string& name) {
    if (endsWith(name, ".csb"))
        return name.substr(0, name.size() - 4) + ".json";
    return name;
}

std::vector<std::string> NodeTreeCompiler::listSources() const {
    std::vector<std::string> names;
    std::error_code ec;
    // A root that is missing or is no directory gives an empty list, not an exception.
    if (!std::filesystem::is_directory(root_, ec))
        return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(std::filesystem::relative(entry.path(), root_).generic_string());
    // Directory iteration has no specified order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

json NodeTreeCompiler::loadSource(const std::string& name) {
    const std::filesystem::path path = root_ / name;
    // Binary mode keeps the bytes as they are on disk, so the offsets in syntax errors match the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FormatError(name, "cannot read the source (looked for " + path.string() + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return parseSourceJson(text.str(), name);
}

Document NodeTreeCompiler::compile(const std::string& name) {
    const std::string source = sourceName(name);
    return compileJson(loadSource(source), source);
}

Document NodeTreeCompiler::compileText(std::string_view text, const std::string& name) {
    const std::string source = sourceName(name);
    return compileJson(parseSourceJson(text, source), source);
}

// Loads another source and returns its root with nested includes already expanded. The place is
// that of the include node in the including source; it goes in front of any error found inside the
// included one. Cycles are found by comparing source names, so "A.csb" and "A.json" count as the
// same file.
json NodeTreeCompiler::includedRoot(const std::string& file, const std::string& place) {
    const std::string source = sourceName(file);
    if (std::find(stack_.begin(), stack_.end(), source) != stack_.end())
        throw FormatError(place,
                          "\"" + file + "\" includes itself (through " + stack_.back() + ")");
    if (static_cast<int>(stack_.size()) >= kMaxIncludeDepth)
        throw FormatError(place, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
    json included;
    stack_.push_back(source);
    try {
        included = loadSource(source);
        if (!included.is_object() || !included.contains("root") || !included["root"].is_object())
            throw FormatError(source, "has no tree to include");
        expandIncludes(included["root"], source + ": /root", 0);
    } catch (const FormatError& e) {
        // The entry must go before the error travels on, or a later compile with this object would
        // take the file for one still in progress.
        stack_.pop_back();
        rethrowWithin(place, e);
    }
    stack_.pop_back();
    return std::move(included["root"]);
}

// Replaces include nodes in place, walking down through the children. The place grows with the
// walk, so the third child of the root is reported as "/root/children/2".
void NodeTreeCompiler::expandIncludes(json& node, const std::string& place, int depth) {
    if (!node.is_object() || depth > Limits::kMaxNodeDepth)
        return; // the reader reports these
    if (node.contains("kind") && node["kind"] == "include") {
        if (!node.contains("file") || !node["file"].is_string())
            throw FormatError(place + "/file",
                              "an include needs the compiled name of the file to include");
        if (node.contains("children"))
            throw FormatError(place + "/children", "an included tree brings its own children");
        // The included root is the base and the include's own keys replace its values whole. An
        // include with the name "left" over a root named "panel" yields that root with all its
        // other fields, named "left". "kind" and "file" are left out, so the result keeps the
        // included root's kind.
        json merged = includedRoot(node["file"].get<std::string>(), place);
        for (auto& item : node.items())
            if (item.key() != "kind" && item.key() != "file")
                merged[item.key()] = item.value();
        // Assigned after the loop because the loop still reads from node.
        node = std::move(merged);
        return; // the included tree was expanded when it was loaded
    }
    if (!node.contains("children") || !node["children"].is_array())
        return;
    json& children = node["children"];
    for (std::size_t i = 0; i < children.size(); ++i)
        expandIncludes(children[i], place + "/children/" + std::to_string(i), depth + 1);
}

// Takes the source by value because it edits it: "drives" is removed and includes are expanded
// before the reader sees it.
Document NodeTreeCompiler::compileJson(json source, const std::string& name) {
    stack_.push_back(name);
    // Pops the name on return and on any exception, so the many throws below need no cleanup of
    // their own.
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{stack_};

    // Stays null when the source has no "drives"; an explicit null counts as absent too. The key
    // belongs to the source form, so it is taken out before readDocument runs.
    json drives;
    if (source.is_object() && source.contains("timeline") && source["timeline"].is_object() &&
        source["timeline"].contains("drives")) {
        drives = source["timeline"]["drives"];
        source["timeline"].erase("drives");
    }
    Document document;
    try {
        if (source.is_object() && source.contains("root"))
            expandIncludes(source["root"], "/root", 0);
        document = readDocument(source);
    } catch (const FormatError& e) {
        // A starts-with test. Places from the outer source begin with a path such as "/root" and
        // get the name put in front, so a full message reads "Level1.json: /root/children/2:
        // Other.json: has no tree to include".
        if (e.place().rfind(name, 0) == 0)
            throw; // already names a source
        throw FormatError(name + ": " + e.place(), e.message());
    }

    const std::string drivesPlace = name + ": /timeline/drives";
    if (!drives.is_null() && document.root)
        throw FormatError(drivesPlace,
                          "a file with its own tree drives that tree; drop \"drives\"");
    if (document.timeline && !document.root && drives.is_null())
        throw FormatError(name + ": /timeline",
                          "a timeline without a tree must say which tree it drives: "
                          "\"drives\": {\"file\": \"X.csb\", \"node\": \"path\"}");
    try {
        if (document.timeline && document.root) {
            checkTrackTargets(*document.timeline, *document.root);
        } else if (document.timeline) {
            // The size check rejects extra keys, such as a misspelled one next to the two
            // expected.
            if (!drives.is_object() || drives.size() != 2 || !drives.contains("file") ||
                !drives.contains("node") || !drives["file"].is_string() ||
                !drives["node"].is_string())
                throw FormatError("", "expected {\"file\": \"X.csb\", \"node\": \"path\"}");
            const std::string file = drives["file"].get<std::string>();
            const std::string nodePath = drives["node"].get<std::string>();
            const std::string driven = sourceName(file);
            // This source is still on stack_, as are those that led to it, so two files that drive
            // each other end here.
            if (std::find(stack_.begin(), stack_.end(), driven) != stack_.end())
                throw FormatError("", "\"" + file + "\" leads back to this file");
            // A full compile, so the driven tree has its includes expanded before the node is
            // looked up.
            Document host = compile(driven);
            if (!host.root)
                throw FormatError("", "\"" + file + "\" has no tree");
            const NodeDesc* target = findNode(*host.root, nodePath);
            if (!target)
                throw FormatError("", "\"" + nodePath + "\" names no node in " + file);
            // Track paths start at the driven node, not at the root of its file.
            checkTrackTargets(*document.timeline, *target);
        }
    } catch (const FormatError& e) {
        if (e.place().rfind(name, 0) == 0)
            throw;
        // The errors thrown above with an empty place concern "drives" itself and get its place;
        // the others keep their own behind this source's name.
        throw FormatError(e.place().empty() ? drivesPlace : name + ": " + e.place(), e.message());
    }
    return document;
}

} // namespace engine::nodetree
