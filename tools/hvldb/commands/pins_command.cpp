// pins_command.cpp - `hvldb pins`.
#include "pins_command.h"

#include <optional>
#include <string>

#include "answer_pins.h"
#include "file_access.h"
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

// The largest file read as a pin file: the model's is about 5 KiB, so a
// larger file is no pin file of it; the bound is loose enough that a wrong
// file (a program, say) is still read and named by its first wrong line.
constexpr std::size_t kMaxPinFileBytes = std::size_t{256} << 20;

// The file is read before the sweep runs, so that a wrong path fails at once.
int CheckPins(const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string shown = PrintableText(path);
    std::string why;
    bool tooLarge = false;
    const std::optional<std::string> text = ReadRegularFile(path, kMaxPinFileBytes, &why, &tooLarge);
    if (tooLarge) {
        // Read, but far larger than any pin file: the wrong file was named.
        err << "hvldb pins: " << shown << " is not a pin file: " << why << '\n';
        return kExitUsage;
    }
    if (!text) {
        err << "hvldb pins: cannot read the pin file " << shown << ": " << why << '\n';
        return kExitEnvironment;
    }
    std::string error;
    const auto pinned = ParsePins(*text, &error);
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
    std::string why;
    if (!WriteFileReplacing(options.writePath, text, &why)) {
        err << "hvldb pins: cannot write the pin file " << PrintableText(options.writePath) << ": " << why << '\n';
        return kExitEnvironment;
    }
    out << "wrote " << now.size() << " items, " << AnswerCount(now) << " answers to "
        << PrintableText(options.writePath) << '\n';
    return kExitOk;
}

}  // namespace hvldb
