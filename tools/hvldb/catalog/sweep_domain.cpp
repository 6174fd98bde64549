// sweep_domain.cpp - the tested values of an item's trees.
#include "sweep_domain.h"

#include <functional>

#include "image/image_graph.h"
#include "image_nodes.h"

namespace hvldb {
namespace {

// One test that a setting's value goes through somewhere in the trees: a
// Guard, or a case of a selector (under the selector's mask).
struct SettingTest {
    // The guard node, or the case node of a selector.
    hvl::NodeEntry test;
    // The mask is applied only to case matching, through SelectorValueOf. A guard tests the raw
    // value.
    uint32_t mask = 0xFFFFFFFFu;  // MaskedSettingSwitch

    // Tells whether this test would take value. Domain uses it to find a value that no test takes.
    bool Matches(const hvl::DatabaseImage& image, int32_t value) const {
        if (hvl::NodeKindOf(test.head) == hvl::KIND_GUARD) return hvl::GuardAdmits(test, value);
        return hvl::MatchValueCase(image, test, hvl::SelectorValueOf(value, mask)) == hvl::CaseMatch::Yes;
    }
};

// One seen_ set serves every start, so each node is scanned once per domain. Tests are gathered
// per setting index and texts per string argument; Domain then turns them into value lists.
class DomainScan {
public:
    explicit DomainScan(const hvl::DatabaseImage& image) : image_(image) {}

    void Scan(uint32_t index, uint32_t depth) {
        // A node reached again, from another parent or another start, is skipped. The depth limit
        // therefore counts from its first arrival.
        if (depth > hvl::kMaxWalkDepth || !seen_.insert(index).second) return;
        const auto node = NodeAt(image_, index);
        if (!node) return;
        if (node->kind == hvl::KIND_GUARDED_SEQUENCE) {
            for (const uint32_t child : StepsOf(image_, *node)) {
                const auto guard = NodeAt(image_, child);
                // Only steps that are guards count, and each is recorded against the sequence's
                // own key setting.
                if (guard && guard->kind == hvl::KIND_GUARD) AddTest(node->key(), {guard->entry()});
            }
        } else if (node->kind == hvl::KIND_SETTING_SWITCH || node->kind == hvl::KIND_MASKED_SETTING_SWITCH) {
            uint32_t mask = 0;
            // If a selector's mask cannot be read, this returns before the descent below, so
            // nothing under that selector is scanned.
            if (!hvl::SelectorMaskOf(image_, node->entry(), &mask)) return;
            for (const uint32_t at : StepsOf(image_, *node)) ScanCase(node->key(), mask, at);
        } else if (node->kind == hvl::KIND_STRING_SWITCH) {
            // The map entry is created even when no case yields text. The argument then still gets
            // a domain that holds the empty string.
            auto& tested = strings_[node->key()];
            for (const uint32_t at : StepsOf(image_, *node)) {
                const auto stringCase = NodeAt(image_, at);
                if (stringCase && stringCase->kind == hvl::KIND_STRING_CASE) {
                    if (const auto text = CaseString(image_, *stringCase)) tested.insert(*text);
                }
            }
        }
        // Every kind descends into its steps, including the kinds that record nothing.
        for (const uint32_t next : StepsOf(image_, *node)) Scan(next, depth + 1);
    }

    SweepDomain Domain() const {
        SweepDomain domain;
        for (const auto& [index, tests] : settingTests_) {
            std::set<int32_t> values;
            for (const SettingTest& test : tests) {
                int32_t low = 0;
                int32_t high = 0;
                // A guard contributes the key of its tail; a case contributes both ends of its
                // range.
                if (hvl::NodeKindOf(test.test.head) == hvl::KIND_GUARD) {
                    values.insert(hvl::KeyOf(test.test.tail));
                } else if (hvl::CaseValues(image_, test.test, &low, &high)) {
                    values.insert(low);
                    values.insert(high);
                }
            }
            // The smallest non-negative value that no test takes.
            for (int32_t candidate = 0;; ++candidate) {
                bool tested = false;
                for (const SettingTest& test : tests) tested = tested || test.Matches(image_, candidate);
                if (!tested) {
                    values.insert(candidate);
                    break;
                }
            }
            domain.settings[index].assign(values.begin(), values.end());
        }
        for (const auto& [index, tested] : strings_) {
            std::set<std::string> values = tested;
            for (std::string candidate;; candidate += '?') {
                if (!tested.contains(candidate)) {
                    values.insert(candidate);
                    break;
                }
            }
            domain.strings[index].assign(values.begin(), values.end());
        }
        return domain;
    }

private:
    void ScanCase(uint32_t setting, uint32_t mask, uint32_t at) {
        const auto node = NodeAt(image_, at);
        int32_t low = 0;
        int32_t high = 0;
        // Cases that take a value or a range; a DefaultCase tests nothing.
        if (node && hvl::CaseValues(image_, node->entry(), &low, &high)) AddTest(setting, {node->entry(), mask});
    }

    void AddTest(uint32_t setting, SettingTest test) { settingTests_[setting].push_back(test); }

    const hvl::DatabaseImage& image_;
    std::set<uint32_t> seen_;
    std::map<uint32_t, std::vector<SettingTest>> settingTests_;
    std::map<uint32_t, std::set<std::string>> strings_;
};

}  // namespace

// A single scan runs across all starts, so the domain is the union over all of them.
SweepDomain CollectDomain(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts) {
    DomainScan scan(image);
    for (const WalkStart& start : starts) scan.Scan(start.node, 0);
    return scan.Domain();
}

}  // namespace hvldb
