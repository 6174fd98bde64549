// walk_trace.cpp - tracing one request's walk for drawing.
#include "walk_trace.h"

#include "engine/tree_walk.h"
#include "image/image_graph.h"
#include "image_nodes.h"
#include "request/request_record.h"

namespace hvldb {
namespace {

class Tracer {
public:
    Tracer(const hvl::DatabaseImage& image, uint16_t key, const RequestRecord& request, WalkTrace& trace)
        : image_(image), key_(key), request_(request), trace_(trace) {}

    // The library's result for the walk of index; on the way records the
    // nodes the walk evaluates below it, down to the answer or a dead end.
    int32_t Visit(uint32_t index, uint32_t depth) {
        trace_.nodes.insert(index);
        const auto node = NodeAt(image_, index);
        if (!node) return Stop(index, "outside the node table", RESULT_ERROR);
        hvl::LeafRef ref{};
        const int32_t result = hvl::WalkNode(image_, key_, &request_, image_.nodes[index].head,
                                             image_.nodes[index].tail, &ref);
        if (depth > hvl::kMaxWalkDepth) return Stop(index, "deeper than the walk follows", result);
        if (hvl::IsLeafKind(node->kind)) {
            if (result == RESULT_OK) trace_.answer = index;
            return result;
        }
        switch (node->kind) {
            case hvl::KIND_SEQUENCE:
            case hvl::KIND_GUARD:
                for (const uint32_t child : StepsOf(image_, *node)) {
                    if (GoOn(index, child, depth) != RESULT_NO_VALUE) break;
                }
                return result;
            case hvl::KIND_GUARDED_SEQUENCE: {
                if (!hvl::HasSetting(&request_, node->key())) return Stop(index, Missing(*node), result);
                const int32_t setting = request_.settings[node->key()];
                for (const uint32_t child : StepsOf(image_, *node)) {
                    if (!hvl::GuardAdmits(image_.nodes[child], setting)) continue;
                    if (GoOn(index, child, depth) != RESULT_NO_VALUE) break;
                }
                return result;
            }
            case hvl::KIND_SETTING_SWITCH:
            case hvl::KIND_MASKED_SETTING_SWITCH: {
                if (!hvl::HasSetting(&request_, node->key())) return Stop(index, Missing(*node), result);
                auto value = static_cast<uint32_t>(request_.settings[node->key()]);
                if (node->kind == hvl::KIND_MASKED_SETTING_SWITCH) {
                    hvl::NodeEntry mask{};
                    if (!hvl::MaskSpecOf(image_, node->entry(), &mask)) return Stop(index, "no MaskSpec", result);
                    value &= mask.tail;
                }
                for (const uint32_t at : StepsOf(image_, *node)) {
                    const hvl::NodeEntry choice = image_.nodes[at];
                    const hvl::CaseMatch match = hvl::MatchValueCase(image_, choice, static_cast<int32_t>(value));
                    if (match == hvl::CaseMatch::Broken) return Stop(index, "a broken case", result);
                    if (match == hvl::CaseMatch::Yes) {
                        GoOn(index, hvl::OperandOf(choice.head), depth);
                        return result;
                    }
                }
                return Stop(index, "no case takes " + ReadsOf(image_, *node) + " = " +
                                       std::to_string(static_cast<int32_t>(value)), result);
            }
            case hvl::KIND_STRING_SWITCH: {
                for (const uint32_t at : StepsOf(image_, *node)) {
                    const hvl::NodeEntry choice = image_.nodes[at];
                    std::optional<std::string> argument;
                    if (hvl::NodeKindOf(choice.head) == hvl::KIND_STRING_CASE) {
                        argument = StringArgument(node->key());
                        if (!argument) return Stop(index, Missing(*node), result);
                    }
                    if (hvl::MatchStringCase(image_, choice, argument.value_or("")) == hvl::CaseMatch::Yes) {
                        GoOn(index, hvl::OperandOf(choice.head), depth);
                        return result;
                    }
                }
                return Stop(index, "no case takes this string", result);
            }
            case hvl::KIND_PRINTER_DATA_SWITCH:
                return Stop(index, "chosen by the printer's stored data", result);
            case hvl::KIND_COUNTRY_SWITCH:
                return Stop(index, "chosen by the user's country", result);
            default:
                return Stop(index, "not a kind the walk takes", result);
        }
    }

private:
    int32_t GoOn(uint32_t from, uint32_t to, uint32_t depth) {
        trace_.edges.insert({from, to});
        return Visit(to, depth + 1);
    }

    int32_t Stop(uint32_t index, const std::string& why, int32_t result) {
        if (result != RESULT_OK) trace_.stops.insert({index, why});
        return result;
    }

    std::string Missing(const Node& node) const { return ReadsOf(image_, node) + " is not in the request"; }

    std::optional<std::string> StringArgument(uint32_t index) const {
        if (request_.strings == nullptr || index >= request_.stringCount) return std::nullopt;
        return std::string(request_.strings[index] != nullptr ? request_.strings[index] : "");
    }

    const hvl::DatabaseImage& image_;
    uint16_t key_;
    const RequestRecord& request_;
    WalkTrace& trace_;
};

}  // namespace

WalkTrace TraceWalk(const hvl::DatabaseImage& image, const WalkStart& start, const RequestRecord& request) {
    WalkTrace trace;
    trace.result = Tracer(image, start.key, request, trace).Visit(start.node, 0);
    if (trace.result != RESULT_OK && trace.stops.empty()) trace.stops.insert({start.node, "no child answered"});
    return trace;
}

}  // namespace hvldb
