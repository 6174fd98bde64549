// pins_command.cpp - `hvldb pins`.
#include "pins_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "answer_pins.h"
#include "image/builtin_image.h"
#include "printable_text.h"
#include "result_names.h"

namespace hvldb {
namespace {

uint64_t AnswerCount(const std::vector<AnswerPin>& pins) {
    uint64_t count = 0;
    for (const AnswerPin& pin : pins) count += pin.count;
    return count;
}

// The file is read before the sweep runs, so that a wrong path fails at once.
int CheckPins(const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string shown = PrintableText(path);
    // Binary, so that the file reads the same on every platform; ParsePins
    // takes CRLF line ends as well.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    if (file.is_open()) text << file.rdbuf();
    if (!file.is_open() || file.bad()) {
        // The stream keeps no reason; errno still holds the system's.
        const int error = errno;
        err << "hvldb pins: cannot read the pin file " << shown
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return kExitEnvironment;
    }
    std::string error;
    const auto pinned = ParsePins(text.str(), &error);
    if (!pinned) {
        // The file named is not a pin file: the command line is wrong, not
        // the answers.
        err << "hvldb pins: " << shown << " is not a pin file: " << error << '\n';
        return kExitUsage;
    }
    const std::vector<AnswerPin> now = PinAnswers(hvl::BuiltinImage());
    const std::vector<std::string> changes = ComparePins(*pinned, now);
    for (const std::string& change : changes) err << "hvldb pins: " << change << '\n';
    if (!changes.empty()) {
        err << "hvldb pins: " << changes.size() << " item(s) differ from " << shown
            << "; if the model was changed on purpose, rewrite it with 'hvldb pins --write " << shown
            << "' and review its diff\n";
        return kExitNoAnswer;
    }
    out << now.size() << " items, " << AnswerCount(now) << " answers as pinned in " << shown << '\n';
    return kExitOk;
}

}  // namespace

int RunPinsCommand(const PinsOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.checkPath.empty()) return CheckPins(options.checkPath, out, err);
    const std::vector<AnswerPin> now = PinAnswers(hvl::BuiltinImage());
    const std::string text = FormatPins(now);
    if (options.writePath.empty()) {
        out << text;
        return kExitOk;
    }
    std::ofstream file(options.writePath, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        err << "hvldb pins: cannot write the pin file " << PrintableText(options.writePath) << '\n';
        return kExitEnvironment;
    }
    out << "wrote " << now.size() << " items, " << AnswerCount(now) << " answers to "
        << PrintableText(options.writePath) << '\n';
    return kExitOk;
}

}  // namespace hvldb
