#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace snuggle::contract {

// What the game's code expects of its assets, checked against a built assets
// tree: every node-tree file with the children (under their named parents),
// node kinds, animations and frame numbers the code uses, and every picture,
// sound and particle definition it names. A file that is not there yet is
// pending, unless the table's "complete" list names it; a file that is there
// but lacks something fails.
enum class Status { Ok, Pending, Fail };

struct FileResult {
    std::string file;
    std::string kind; // "node tree", "picture", "sound", "particle"
    Status status = Status::Ok;
    std::vector<std::string> problems;
};

struct Report {
    std::vector<FileResult> files;
    std::size_t count(Status status) const;
    // Human-readable, failures first, every problem of a file under its name.
    std::string format(bool listOk) const;
};

class ContractCheck {
public:
    // `contract` is the parsed contract table (see tools/contract/contract.json).
    ContractCheck(nlohmann::json contract, std::filesystem::path assets);

    Report run() const;

    // "btn{1..3}" → "btn1", "btn2", "btn3"; several ranges multiply out.
    static std::vector<std::string> expand(const std::string& pattern);

private:
    std::string resolve(const std::string& name) const;
    FileResult checkTree(const std::string& file, const nlohmann::json& expect) const;
    FileResult checkPlain(const std::string& file, const std::string& kind) const;
    void requireComplete(Report& report) const;

    nlohmann::json contract_;
    std::filesystem::path assets_;
    std::vector<std::string> searchPaths_;
};

} // namespace snuggle::contract
