// The asset contract check, run by ctest: compares the built assets tree with
// the contract table and lists every missing or wrong file at once. Files not
// made yet are PENDING and pass unless --strict is given; files that are there
// but wrong always fail.

#include "ContractCheck.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    std::string assets, contractFile;
    bool strict = false, listOk = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (arg == "--contract" && i + 1 < argc)
            contractFile = argv[++i];
        else if (arg == "--strict")
            strict = true;
        else if (arg == "--list-ok")
            listOk = true;
        else {
            std::fprintf(stderr, "usage: snuggle_contract_check --assets DIR --contract FILE "
                                 "[--strict] [--list-ok]\n");
            return 2;
        }
    }
    std::ifstream in(contractFile);
    if (assets.empty() || !in) {
        std::fprintf(stderr, "contract: need --assets DIR and a readable --contract FILE\n");
        return 2;
    }
    nlohmann::json contract;
    try {
        contract = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "contract: %s: %s\n", contractFile.c_str(), e.what());
        return 2;
    }
    snuggle::contract::Report report;
    try {
        report = snuggle::contract::ContractCheck(contract, assets).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contract: %s does not have the expected shape: %s\n",
                     contractFile.c_str(), e.what());
        return 2;
    }
    std::fputs(report.format(listOk).c_str(), stdout);
    const bool failed = report.count(snuggle::contract::Status::Fail) > 0 ||
                        (strict && report.count(snuggle::contract::Status::Pending) > 0);
    if (strict && report.count(snuggle::contract::Status::Pending) > 0)
        std::fputs("contract: --strict counts pending files as failures\n", stdout);
    return failed ? 1 : 0;
}
