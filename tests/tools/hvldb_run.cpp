// hvldb_run.cpp - hvldb run through the platform's shell, its stdout read
// through a pipe and its stderr through a file.
#include "hvldb_run.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

namespace hvl::test {

Outcome Hvldb(const std::vector<std::string>& args) {
    // CTest runs test cases in parallel processes, and Windows may hold a
    // file a moment after the program that wrote it has ended: one file per
    // process and run.
    static int runs = 0;
    const std::string errPath = testing::TempDir() + "hvldb_stderr_" + std::to_string(ProcessId()) + "_" +
                                std::to_string(++runs) + ".txt";
    std::string command = Quote(HvldbProgram());
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " 2>" + Quote(errPath);
    Outcome run;
    FILE* pipe = OpenPipe(CommandLine(command));
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.out.append(chunk.data(), got);
    run.exitCode = ClosePipe(pipe);
    {
        std::ifstream err(errPath);
        std::stringstream text;
        text << err.rdbuf();
        run.err = text.str();
    }  // closed before removal: Windows cannot remove an open file
    std::remove(errPath.c_str());
    return run;
}

nlohmann::json Json(const Outcome& run) {
    EXPECT_TRUE(nlohmann::json::accept(run.out))
        << "exit " << run.exitCode << "; stdout: " << run.out << "; stderr: " << run.err;
    return nlohmann::json::parse(run.out, nullptr, false);
}

std::size_t RawControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return i;
    }
    return std::string::npos;
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace hvl::test
