// walk_trace.cpp - tracing one request's walk for drawing: the library's
// route, observed.
#include "walk_trace.h"

#include "engine/tree_walk_route.h"
#include "image_nodes.h"

namespace hvldb {
namespace {

// Records what the walk evaluates, and says in words why it ends where it
// ends without a value.
class Tracer {
public:
    using Index = uint32_t;
    // The printer's stored data and the user's locale are not the request's:
    // the trace ends at a selector that reads them (the walk below it still
    // gives the library's result).
    static constexpr hvl::OutsideValues kOutsideValues = hvl::OutsideValues::Unobserved;

    Tracer(const hvl::DatabaseImage& image, WalkTrace& trace) : image_(image), trace_(trace) {}

    void Begin(uint32_t at) { trace_.nodes.insert(at); }

    void GoOn(uint32_t from, uint32_t to) {
        trace_.edges.insert({from, to});
        trace_.nodes.insert(to);
    }

    void Answer(uint32_t leaf) { trace_.answer = leaf; }

    void Stop(uint32_t at, hvl::WalkStop why, int32_t value) { trace_.stops.insert({at, Why(at, why, value)}); }

    void Reads(hvl::WalkRead, uint32_t) {}

    uint32_t OutsideCase(uint32_t, uint32_t) { return 0; }

private:
    std::string Why(uint32_t at, hvl::WalkStop why, int32_t value) const {
        const auto node = NodeAt(image_, at);
        const std::string reads = node ? ReadsOf(image_, *node) : std::string();
        switch (why) {
            case hvl::WalkStop::OutsideTable: return "outside the node table";
            case hvl::WalkStop::TooDeep: return "deeper than the walk follows";
            case hvl::WalkStop::MissingSetting:
            case hvl::WalkStop::MissingString: return reads + " is not in the request";
            case hvl::WalkStop::NoMaskSpec: return "no MaskSpec";
            case hvl::WalkStop::BrokenCase: return "a broken case";
            case hvl::WalkStop::NoValueCase: return "no case takes " + reads + " = " + std::to_string(value);
            case hvl::WalkStop::NoStringCase: return "no case takes this string";
            case hvl::WalkStop::ByPrinterData: return "chosen by the printer's stored data";
            case hvl::WalkStop::ByCountry: return "chosen by the user's country";
            case hvl::WalkStop::UnknownKind: break;
        }
        return "not a kind the walk takes";
    }

    const hvl::DatabaseImage& image_;
    WalkTrace& trace_;
};

}  // namespace

WalkTrace TraceWalk(const hvl::DatabaseImage& image, const WalkStart& start, const RequestRecord& request) {
    WalkTrace trace;
    Tracer tracer(image, trace);
    hvl::NodeEntry root{};
    if (!hvl::NodeAt(image, start.node, &root)) {
        tracer.Begin(start.node);
        tracer.Stop(start.node, hvl::WalkStop::OutsideTable, 0);
        trace.result = RESULT_ERROR;
        return trace;
    }
    hvl::LeafRef ref{};
    trace.result = hvl::WalkNodeObserved(image, start.key, &request, root.head, root.tail, start.node, &ref, tracer);
    if (trace.result != RESULT_OK && trace.stops.empty()) trace.stops.insert({start.node, "no child answered"});
    return trace;
}

}  // namespace hvldb
